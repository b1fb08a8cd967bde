/*
 * Turns the current result of an ODBC statement into column descriptions and QVariant rows.
 * describeColumns records each column's SQL type once. fetchRow then reads every column of each
 * fetched row by that type through readValue, which fetches texts as wide characters or as raw
 * UTF-8 bytes according to the TextReading kept with the description. fetchAll combines the two
 * for a whole result, or reports a row count when the statement returned no columns.
 */
#include "platform/db/odbc/OdbcValues.h"

#include "platform/db/AdoType.h"

#include <QByteArray>
#include <QDateTime>

#include <array>
#include <optional>

namespace platform::db::odbc {
namespace {

// Reads a character or binary column in pieces, however long it is.
template <typename Unit>
std::optional<std::vector<Unit>> readLong(const OdbcHandle& statement, SQLUSMALLINT column, SQLSMALLINT cType)
{
    std::vector<Unit> data;
    std::array<Unit, 4096> buffer{};
    // A character fetch ends every piece with a NUL, so one unit of the buffer is kept for it;
    // binary pieces fill the whole buffer.
    const std::size_t terminator = cType == SQL_C_BINARY ? 0 : 1;
    for (;;) {
        SQLLEN indicator = 0;
        // Repeated calls on the same column return its successive pieces. indicator gives the
        // bytes still to come, counted before this piece, or SQL_NO_TOTAL.
        const SQLRETURN rc = SQLGetData(statement.get(), column, cType, buffer.data(),
                                        static_cast<SQLLEN>(buffer.size() * sizeof(Unit)), &indicator);
        if (rc == SQL_NO_DATA)
            break;
        statement.check(rc);
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        const std::size_t room = buffer.size() - terminator;
        // Example: a 10000-unit wide text first reports 20000 bytes, so 4095 units are kept. Then
        // it reports 11810 bytes, another 4095. Then 3620 bytes, the last 1810 units, with
        // SQL_SUCCESS.
        const std::size_t units = (indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) / sizeof(Unit) > room)
                                      ? room
                                      : static_cast<std::size_t>(indicator) / sizeof(Unit);
        data.insert(data.end(), buffer.begin(), buffer.begin() + static_cast<long>(units));
        // SQL_SUCCESS_WITH_INFO means the piece was cut and more follows; SQL_SUCCESS marks the
        // last piece. A non-null empty value yields an empty vector, not null.
        if (rc == SQL_SUCCESS)
            break;
    }
    return data;
}

// A fixed-size value read as C type `cType` into a T and kept as a Q; null stays null.
template <typename T, typename Q>
QVariant readFixed(const OdbcHandle& statement, SQLUSMALLINT column, SQLSMALLINT cType)
{
    T value{};
    SQLLEN indicator = 0;
    statement.check(SQLGetData(statement.get(), column, cType, &value, sizeof(value), &indicator));
    return indicator == SQL_NULL_DATA ? QVariant() : QVariant(static_cast<Q>(value));
}

QString columnAttribute(const OdbcHandle& statement, SQLUSMALLINT column, SQLUSMALLINT attribute)
{
    std::array<SQLWCHAR, 512> buffer{};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(statement.get(), column, attribute, buffer.data(),
                                        static_cast<SQLSMALLINT>(buffer.size() * sizeof(SQLWCHAR)), &length, nullptr)))
        return {};
    return fromWide(buffer.data(), std::min<qsizetype>(length / static_cast<qsizetype>(sizeof(SQLWCHAR)), 511));
}

}  // namespace


int adoTypeOfSqlType(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_SMALLINT: return ado::kSmallInt;
    case SQL_INTEGER: return ado::kInteger;
    case SQL_REAL: return ado::kSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE: return ado::kDouble;
    case SQL_BIT: return ado::kBoolean;
    case SQL_TINYINT: return ado::kTinyInt;
    case SQL_BIGINT: return ado::kBigInt;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return ado::kNumeric;
    case SQL_CHAR: return ado::kChar;
    case SQL_WCHAR: return ado::kWChar;
    case SQL_VARCHAR: return ado::kVarChar;
    case SQL_LONGVARCHAR: return ado::kLongVarChar;
    case SQL_WVARCHAR: return ado::kVarWChar;
    case SQL_WLONGVARCHAR: return ado::kLongVarWChar;
    case SQL_GUID: return ado::kGuid;
    case SQL_TYPE_DATE:
    case SQL_DATE: return ado::kDbDate;
    case SQL_TYPE_TIME:
    case SQL_TIME: return ado::kDbTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return ado::kDbTimeStamp;
    case SQL_BINARY: return ado::kBinary;
    case SQL_VARBINARY: return ado::kVarBinary;
    case SQL_LONGVARBINARY: return ado::kLongVarBinary;
    // Any other SQL type is reported as wide text, in line with readValue, which reads types it
    // does not list as text.
    default: return ado::kVarWChar;
    }
}

QVariant readValue(const OdbcHandle& statement, SQLUSMALLINT column, SQLSMALLINT sqlType, TextReading texts)
{
    SQLLEN indicator = 0;
    switch (sqlType) {
    case SQL_BIT:
        return readFixed<SQLCHAR, bool>(statement, column, SQL_C_BIT);
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
        // TINYINT and SMALLINT are widened into a 32-bit integer, so all three arrive as int.
        return readFixed<SQLINTEGER, int>(statement, column, SQL_C_SLONG);
    case SQL_BIGINT:
        return readFixed<SQLBIGINT, qlonglong>(statement, column, SQL_C_SBIGINT);
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return readFixed<SQLDOUBLE, double>(statement, column, SQL_C_DOUBLE);
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT stamp{};
        // Dates and times all come through the timestamp structure; fraction is in nanoseconds, so
        // 123456789 becomes 123 milliseconds.
        statement.check(SQLGetData(statement.get(), column, SQL_C_TYPE_TIMESTAMP, &stamp, sizeof(stamp), &indicator));
        if (indicator == SQL_NULL_DATA)
            return {};
        const QTime time(stamp.hour, stamp.minute, stamp.second, static_cast<int>(stamp.fraction / 1000000));
        if (sqlType == SQL_TYPE_TIME)
            return time;
        const QDate date(stamp.year, stamp.month, stamp.day);
        if (sqlType == SQL_TYPE_DATE)
            return date;
        return QDateTime(date, time);
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
        const auto bytes = readLong<char>(statement, column, SQL_C_BINARY);
        return bytes ? QVariant(QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()))) : QVariant();
    }
    // DECIMAL, NUMERIC, GUID and every other type not listed above arrive here and are read as
    // text.
    default: {
        if (texts == TextReading::Utf8Bytes) {
            // Fetched as binary, the bytes arrive without a terminator and unconverted by the
            // driver, and are decoded as UTF-8 here.
            const auto bytes = readLong<char>(statement, column, SQL_C_BINARY);
            return bytes ? QVariant(QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size()))) : QVariant();
        }
        const auto text = readLong<SQLWCHAR>(statement, column, SQL_C_WCHAR);
        return text ? QVariant(fromWide(text->data(), static_cast<qsizetype>(text->size()))) : QVariant();
    }
    }
}

ResultColumns describeColumns(const OdbcHandle& statement, TextReading texts)
{
    ResultColumns described;
    described.texts = texts;
    SQLSMALLINT columnCount = 0;
    statement.check(SQLNumResultCols(statement.get(), &columnCount));
    for (SQLUSMALLINT c = 1; c <= columnCount; ++c) {
        std::array<SQLWCHAR, 512> name{};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        // The name buffer is sized in characters, and nameLength is capped so that a longer name
        // is cut at 511.
        statement.check(SQLDescribeColW(statement.get(), c, name.data(), static_cast<SQLSMALLINT>(name.size()),
                                        &nameLength, &sqlType, &size, &digits, &nullable));
        ColumnInfo column;
        column.name = fromWide(name.data(), std::min<qsizetype>(nameLength, 511));
        column.type = adoTypeOfSqlType(sqlType);
        column.baseTable = columnAttribute(statement, c, SQL_DESC_BASE_TABLE_NAME);
        column.baseColumn = columnAttribute(statement, c, SQL_DESC_BASE_COLUMN_NAME);
        described.columns.push_back(column);
        // sqlTypes runs parallel to columns: index c-1 of each describes column c.
        described.sqlTypes.push_back(sqlType);
    }
    return described;
}

bool fetchRow(const OdbcHandle& statement, const ResultColumns& described, std::vector<QVariant>& row)
{
    // Cleared first, so row is empty when false is returned and a moved-from row can be passed
    // back in.
    row.clear();
    const SQLRETURN rc = SQLFetch(statement.get());
    if (rc == SQL_NO_DATA)
        return false;
    statement.check(rc);
    row.reserve(described.sqlTypes.size());
    // Columns are read in ascending order, as many drivers allow SQLGetData only in that order.
    for (std::size_t c = 0; c < described.sqlTypes.size(); ++c)
        row.push_back(readValue(statement, static_cast<SQLUSMALLINT>(c + 1), described.sqlTypes[c], described.texts));
    return true;
}

ResultTable fetchAll(const OdbcHandle& statement, TextReading texts)
{
    ResultTable result;
    ResultColumns described = describeColumns(statement, texts);
    result.columns = described.columns;
    // No result columns means the statement returned no result set, an UPDATE for instance; its
    // count of changed rows is reported instead.
    if (!described.columns.empty()) {
        std::vector<QVariant> row;
        while (fetchRow(statement, described, row))
            result.rows.push_back(std::move(row));
    } else {
        SQLLEN affected = -1;
        // rowsAffected keeps its default when SQLRowCount fails; a driver that cannot tell may
        // still report -1.
        if (SQL_SUCCEEDED(SQLRowCount(statement.get(), &affected)))
            result.rowsAffected = affected;
    }
    return result;
}

}  // namespace platform::db::odbc
