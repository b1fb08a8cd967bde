#pragma once

#include "platform/db/DbError.h"
#include "platform/db/ResultTable.h"
#include "platform/db/StoredValue.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Moving values between the system's QVariants and the SQLite engine, shared by
// every statement of the local-file backend, so that a value reads back the
// same whichever way it was written.
namespace platform::db::localfile {

// A NUL-terminated UTF-16 text of the engine (a name or a message).
QString text16(const void* text);

// The engine's last error on the connection, in the words Access used where
// the refusal is one of the checks that stand in for Access's column types.
DbError engineError(sqlite3* db);

// The bytes of the texts and blobs bound to a statement: the engine reads
// them in place (no copy of its own), so they must outlive the step that
// uses them. Cleared before the values of the next row are bound.
using BoundBytes = std::vector<QByteArray>;

// Binds one value by type; texts with their full length, their bytes kept in
// `kept`. Throws DbError.
void bindValue(sqlite3* db, sqlite3_stmt* statement, int index, const QVariant& value, BoundBytes& kept);

// A column of the current row as the engine stores it; its bytes are the
// engine's and last until the statement moves on.
StoredValue storedValue(sqlite3_stmt* statement, int column);

// A column of the current row as the ado:: type of its column asks: whole
// numbers stay whole at any size (a LONG column of a file written without its
// checks may hold more than 32 bits, which must not wrap).
QVariant readValue(sqlite3_stmt* statement, int column, int adoType);

// Binds a value as it is stored; the engine reads its bytes in place, so they
// must outlive the step that uses them. Throws DbError.
void bindStoredValue(sqlite3* db, sqlite3_stmt* statement, int index, const StoredValue& value);

// The column's name, base table and column, and type (declared, else empty).
ColumnInfo columnInfo(sqlite3_stmt* statement, int column);

// The ado:: type of a value that has no declared type (an expression).
int adoTypeOfValue(sqlite3_stmt* statement, int column);

}  // namespace platform::db::localfile
