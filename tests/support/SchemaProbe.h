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

namespace testsupport {

// A column as the engine declares it, in one spelling for every engine:
// upper case, COUNTER as INTEGER, the display widths of MySQL's whole-number
// types left out, and MySQL's TINYTEXT/TEXT as TEXT.
QString normalisedType(const QString& declared);

// "name TYPE" per column of a table, sorted by name.
QStringList columnShapes(platform::db::Connection& db, const QString& table);

// "index on table (col, col)" per index, and "/38" after a column indexed over a prefix; sorted.
QStringList indexShapes(platform::db::Connection& db);

// Every table with its columns and rows (sorted), GUID texts replaced by a mark:
// two databases that differ only in the GUIDs they drew give the same dump.
QStringList dump(platform::db::Connection& db);

// A value read as text, "NULL" for a null.
QString textOf(const QVariant& value);

}  // namespace testsupport
