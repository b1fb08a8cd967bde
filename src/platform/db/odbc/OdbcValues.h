#pragma once

#include "platform/db/ResultTable.h"
#include "platform/db/odbc/OdbcHandle.h"

#include <vector>

// Reading results through ODBC, shared by the statements that read them whole
// and the reader that streams them.
namespace platform::db::odbc {

int adoTypeOfSqlType(SQLSMALLINT sqlType);

// How texts are fetched. MariaDB's driver ends a text fetched as wide
// characters at its first NUL; fetched as its bytes (UTF-8, the connection's
// character set) it arrives whole.
enum class TextReading { Wide, Utf8Bytes };

// A column of the current row by its SQL type; texts and bytes of any length.
QVariant readValue(const OdbcHandle& statement, SQLUSMALLINT column, SQLSMALLINT sqlType,
                   TextReading texts = TextReading::Wide);

struct ResultColumns {
    std::vector<ColumnInfo> columns;
    std::vector<SQLSMALLINT> sqlTypes;
    TextReading texts = TextReading::Wide;
};
ResultColumns describeColumns(const OdbcHandle& statement, TextReading texts = TextReading::Wide);

// The next row into `row`; false past the last. Throws DbError.
bool fetchRow(const OdbcHandle& statement, const ResultColumns& described, std::vector<QVariant>& row);

// Every row of an executed statement, or the rows it changed.
ResultTable fetchAll(const OdbcHandle& statement, TextReading texts = TextReading::Wide);

}  // namespace platform::db::odbc
