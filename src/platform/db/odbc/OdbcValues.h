#pragma once

#include "platform/db/ResultTable.h"
#include "platform/db/odbc/OdbcHandle.h"

#include <vector>

// Reading results through ODBC, shared by the statements that read them whole
// and the reader that streams them.
namespace platform::db::odbc {

int adoTypeOfSqlType(SQLSMALLINT sqlType);

// A column of the current row by its SQL type; texts and bytes of any length.
QVariant readValue(const OdbcHandle& statement, SQLUSMALLINT column, SQLSMALLINT sqlType);

struct ResultColumns {
    std::vector<ColumnInfo> columns;
    std::vector<SQLSMALLINT> sqlTypes;
};
ResultColumns describeColumns(const OdbcHandle& statement);

// The next row into `row`; false past the last. Throws DbError.
bool fetchRow(const OdbcHandle& statement, const ResultColumns& described, std::vector<QVariant>& row);

// Every row of an executed statement, or the rows it changed.
ResultTable fetchAll(const OdbcHandle& statement);

}  // namespace platform::db::odbc
