#pragma once

#include "schema/SchemaCatalogue.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace platform::db {
class Connection;
}

namespace admin {

// What status reports about an open database, read without changing anything.
struct DatabaseFacts {
    QString dbmsName;        // the connection's "DBMS Name"
    schema::Dialect dialect = schema::Dialect::SqlServer;
    QStringList tables;      // as the table list names them
    bool hasSettingsTable = false;
    bool binder = false;     // holds tblDossierTypes
    // The recorded schema version: "0" when no row records one; empty when
    // the row holds an empty text.
    QString version;

    // "local database file", "MySQL/MariaDB server", the DBMS name otherwise.
    QString engineText() const;
};

// Throws DbError when the table list cannot be read.
DatabaseFacts readFacts(platform::db::Connection& db);

// The recorded version read with a plain query (the settings store's reader
// would convert an old settings table, and status changes nothing).
QString readRecordedVersion(platform::db::Connection& db);

}  // namespace admin
