#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Recordset.h"

#include <QString>

// Opening record sets, running statements and writing SQL literals.
namespace modData {

inline constexpr long kCommandText = 1;

// True when the connection's "DBMS Name", lower-cased, is exactly "mysql".
// Never throws: any failure (no connection, a closed one) gives false.
bool fncIsMySql(const platform::db::Connection* connection);

// Opens a static client-side record set. Never throws: a statement that fails
// gives a record set that is not open. On MySQL every backslash is doubled,
// because the server reads a backslash in a literal as an escape.
platform::db::Recordset fncOpenRecordset(const QString& statement, long commandType,
                                         platform::db::Connection* connection);

// As fncOpenRecordset, but a statement the engine refuses throws DbError.
platform::db::Recordset openRecordsetChecked(const QString& statement, long commandType,
                                             platform::db::Connection* connection);

// Runs a statement as fncExecuteSql does (backslashes doubled on MySQL) and
// tells whether the engine took it: false when it refused it or when there
// is no connection. For writes whose failure must not pass for success;
// `refusal` receives the engine's reason.
bool executeSqlAccepted(const QString& statement, platform::db::Connection* connection, QString* refusal = nullptr);

// Runs a statement through fncOpenRecordset. Returns -1 for a null connection,
// otherwise 0 whether or not the statement succeeded. When `recordset` is
// given it receives the opened record set.
long fncExecuteSql(const QString& statement, platform::db::Connection* connection,
                   platform::db::Recordset* recordset = nullptr);

// 'text' with apostrophes doubled (or without the outer quotes); an empty
// text is the bare word null.
QString fncSqlString(const QString& text, bool quoted);
// An empty text is "0"; anything else is returned unchanged.
QString fncSqlNumber(const QString& text);
// The field's current value as an SQL literal, chosen by its type code.
QString fncSqlFieldValue(const platform::db::Field& field);

}  // namespace modData
