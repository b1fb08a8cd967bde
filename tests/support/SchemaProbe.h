#pragma once

#include "platform/db/Connection.h"

#include <QStringList>

namespace testsupport {

// What a database really has, read from the engine's own catalogue (names
// lower-cased, so that letter case on the server does not matter).
QStringList tableNames(platform::db::Connection& db);
QStringList columnNames(platform::db::Connection& db, const QString& table);
QStringList indexNames(platform::db::Connection& db);
long rowCount(platform::db::Connection& db, const QString& query);

}  // namespace testsupport
