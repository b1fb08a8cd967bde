#pragma once

#include "platform/db/Connection.h"

namespace testsupport {

// An empty translation table of the shape the translation service reads, on
// MySQL or in a local file.
inline void createTranslationTable(platform::db::Connection& db, bool mySql)
{
    db.execute(mySql ? "CREATE TABLE tblTranslations (Id BIGINT AUTO_INCREMENT PRIMARY KEY, strKey CHAR(255), "
                       "NL CHAR(255), UK CHAR(255), GE CHAR(255), FR CHAR(255))"
                     : "CREATE TABLE tblTranslations (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, strKey TEXT(255), "
                       "NL TEXT(255), UK TEXT(255), GE TEXT(255), FR TEXT(255))");
}

}  // namespace testsupport
