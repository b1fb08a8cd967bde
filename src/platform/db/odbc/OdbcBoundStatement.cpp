#include "platform/db/odbc/OdbcBoundStatement.h"

#include "platform/db/odbc/BoundParameters.h"
#include "platform/db/odbc/OdbcSession.h"

#include <algorithm>
#include <cstring>

namespace platform::db::odbc {
namespace {

// Rows of one array at the most, and the bytes its buffers may take: a
// value of megabytes goes in an array of its own.
constexpr std::size_t kArrayRows = 1000;
constexpr std::size_t kArrayBytes = 16 * 1024 * 1024;

enum class Kind { Null, Whole, Real, Bit, Bytes, Text };

Kind kindOf(const QVariant& value)
{
    if (isNull(value))
        return Kind::Null;
    if (holdsSmallWholeNumber(value))
        return Kind::Whole;
    switch (value.typeId()) {
    case QMetaType::Bool: return Kind::Bit;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Real;
    case QMetaType::QByteArray: return Kind::Bytes;
    default: return Kind::Text;
    }
}

// One column's kind over a run of rows: one C type serves every row of an
// array. Mixed numbers and texts travel as texts, which the server converts
// (or refuses) as it would a literal.
Kind columnKind(const std::vector<std::vector<QVariant>>& rows, std::size_t first, std::size_t last, std::size_t column)
{
    Kind kind = Kind::Null;
    for (std::size_t r = first; r < last; ++r) {
        const Kind k = kindOf(rows[r][column]);
        if (k == Kind::Null || k == kind)
            continue;
        if (kind == Kind::Null)
            kind = k;
        else if ((kind == Kind::Whole && k == Kind::Real) || (kind == Kind::Real && k == Kind::Whole))
            kind = Kind::Text;  // a whole number past 2^53 would not survive a double
        else if (kind == Kind::Bytes || k == Kind::Bytes)
            return Kind::Bytes;  // bytes beside other values: the array is refused below
        else
            kind = Kind::Text;
    }
    return kind;
}

// The buffers of one parameter for an array of rows.
struct ColumnBuffer {
    Kind kind = Kind::Null;
    std::size_t width = 0;  // bytes of one element
    std::vector<char> data;
    std::vector<SQLLEN> indicators;
};

// Bytes one value takes in an array's buffer.
std::size_t widthOf(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::Bytes: return static_cast<std::size_t>(value.toByteArray().size());
    case Kind::Text: return static_cast<std::size_t>(parameterText(value).size() + 1) * sizeof(SQLWCHAR);
    case Kind::Bit: return 1;
    default: return 8;
    }
}

}  // namespace

OdbcBoundStatement::OdbcBoundStatement(OdbcSession& session, const OdbcHandle& connection, const QString& statement)
    : m_session(session), m_handle(SQL_HANDLE_STMT, connection.get())
{
    m_handle.check(SQLPrepareW(m_handle.get(), wide(statement), SQL_NTS));
}

std::size_t OdbcBoundStatement::arrayEnd(const Rows& rows, std::size_t first) const
{
    if (rows[first].empty())
        return first + 1;
    std::vector<std::size_t> widths(rows[first].size(), 0);
    std::size_t last = first;
    while (last < rows.size() && last - first < kArrayRows) {
        std::size_t rowBytes = 0;
        for (std::size_t c = 0; c < widths.size() && c < rows[last].size(); ++c)
            rowBytes += std::max(widths[c], widthOf(rows[last][c]));
        if (last > first && rowBytes * (last - first + 1) > kArrayBytes)
            break;
        for (std::size_t c = 0; c < widths.size() && c < rows[last].size(); ++c)
            widths[c] = std::max(widths[c], widthOf(rows[last][c]));
        ++last;
    }
    return last;
}

std::vector<RowOutcome> OdbcBoundStatement::executeRows(const Rows& rows)
{
    std::vector<RowOutcome> outcomes(rows.size());
    // Arrays only where a savepoint can undo a refused one.
    const bool arrays = m_arrays && m_session.inTransaction();
    std::size_t first = 0;
    while (first < rows.size()) {
        const std::size_t last = arrays ? arrayEnd(rows, first) : first + 1;
        bool done = false;
        if (last - first > 1 && savepoint()) {
            done = executeArray(rows, first, last);
            if (!done)
                m_session.run(QStringLiteral("ROLLBACK TO SAVEPOINT velodrix_rows"));
        }
        if (!done)
            for (std::size_t r = first; r < last; ++r)
                outcomes[r] = executeOne(rows[r]);
        first = last;
    }
    return outcomes;
}

bool OdbcBoundStatement::savepoint()
{
    try {
        m_session.run(QStringLiteral("SAVEPOINT velodrix_rows"));
        return true;
    } catch (const DbError&) {
        // A server of another savepoint syntax (SQL Server): row by row from here on.
        m_arrays = false;
        return false;
    }
}

bool OdbcBoundStatement::executeArray(const Rows& rows, std::size_t first, std::size_t last)
{
    const std::size_t count = last - first;
    const std::size_t columns = rows[first].size();
    // Texts go in the form the connection takes without a conversion of each
    // value: UTF-8 bytes on MySQL, as they are read there; UTF-16 elsewhere.
    const bool utf8 = m_session.textReading() == TextReading::Utf8Bytes;
    std::vector<ColumnBuffer> buffers(columns);
    std::vector<QByteArray> texts(count);  // a text column's values, encoded once
    for (std::size_t c = 0; c < columns; ++c) {
        ColumnBuffer& buffer = buffers[c];
        buffer.kind = columnKind(rows, first, last, c);
        if (buffer.kind == Kind::Bytes) {
            for (std::size_t r = first; r < last; ++r)
                if (kindOf(rows[r][c]) != Kind::Bytes && kindOf(rows[r][c]) != Kind::Null)
                    return false;
        }
        // Fixed-size values lie at their C type's own size: the driver steps
        // through a column-wise array by that size, whatever the buffer length.
        if (buffer.kind == Kind::Bit) {
            buffer.width = 1;
        } else if (buffer.kind == Kind::Whole || buffer.kind == Kind::Real) {
            buffer.width = 8;
        } else if (buffer.kind == Kind::Text) {
            for (std::size_t r = first; r < last; ++r) {
                QByteArray& text = texts[r - first];
                text.clear();
                if (isNull(rows[r][c]))
                    continue;
                const QString value = parameterText(rows[r][c]);
                text = utf8 ? value.toUtf8()
                            : QByteArray(reinterpret_cast<const char*>(value.utf16()),
                                         value.size() * static_cast<qsizetype>(sizeof(SQLWCHAR)));
                buffer.width = std::max(buffer.width, static_cast<std::size_t>(text.size()));
            }
            // Room for a terminator, which some drivers write or look for.
            buffer.width += sizeof(SQLWCHAR);
        } else {
            for (std::size_t r = first; r < last; ++r)
                buffer.width = std::max(buffer.width, widthOf(rows[r][c]));
            buffer.width = std::max<std::size_t>(buffer.width, sizeof(SQLWCHAR));
        }
        buffer.data.assign(buffer.width * count, 0);
        buffer.indicators.assign(count, SQL_NULL_DATA);
        for (std::size_t r = first; r < last; ++r) {
            const QVariant& value = rows[r][c];
            if (isNull(value))
                continue;
            char* slot = buffer.data.data() + (r - first) * buffer.width;
            SQLLEN& indicator = buffer.indicators[r - first];
            switch (buffer.kind) {
            case Kind::Whole: {
                const SQLBIGINT number = value.toLongLong();
                std::memcpy(slot, &number, sizeof(number));
                indicator = sizeof(number);
                break;
            }
            case Kind::Real: {
                const SQLDOUBLE number = value.toDouble();
                std::memcpy(slot, &number, sizeof(number));
                indicator = sizeof(number);
                break;
            }
            case Kind::Bit:
                *slot = value.toBool() ? 1 : 0;
                indicator = 1;
                break;
            case Kind::Bytes: {
                const QByteArray bytes = value.toByteArray();
                std::memcpy(slot, bytes.constData(), static_cast<std::size_t>(bytes.size()));
                indicator = bytes.size();
                break;
            }
            case Kind::Text: {
                const QByteArray& text = texts[r - first];
                std::memcpy(slot, text.constData(), static_cast<std::size_t>(text.size()));
                indicator = static_cast<SQLLEN>(text.size());
                break;
            }
            case Kind::Null: break;
            }
        }
    }

    std::vector<SQLUSMALLINT> statuses(count, SQL_PARAM_UNUSED);
    SQLULEN processed = 0;
    const auto attribute = [this](SQLINTEGER name, SQLPOINTER value) {
        return SQL_SUCCEEDED(SQLSetStmtAttrW(m_handle.get(), name, value, 0));
    };
    SQLFreeStmt(m_handle.get(), SQL_RESET_PARAMS);
    if (!attribute(SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN)) ||
        !attribute(SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(count))) {
        m_arrays = false;
        return false;
    }
    attribute(SQL_ATTR_PARAM_STATUS_PTR, statuses.data());
    attribute(SQL_ATTR_PARAMS_PROCESSED_PTR, &processed);
    const auto reset = [&] {
        SQLFreeStmt(m_handle.get(), SQL_CLOSE);
        SQLFreeStmt(m_handle.get(), SQL_RESET_PARAMS);
        attribute(SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(1));
        attribute(SQL_ATTR_PARAM_STATUS_PTR, nullptr);
        attribute(SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr);
    };

    for (std::size_t c = 0; c < columns; ++c) {
        ColumnBuffer& buffer = buffers[c];
        SQLSMALLINT cType = SQL_C_WCHAR, sqlType = SQL_WVARCHAR;
        SQLULEN size = std::max<SQLULEN>(1, buffer.width / sizeof(SQLWCHAR));
        switch (buffer.kind) {
        case Kind::Whole: cType = SQL_C_SBIGINT; sqlType = SQL_BIGINT; size = 0; break;
        case Kind::Real: cType = SQL_C_DOUBLE; sqlType = SQL_DOUBLE; size = 0; break;
        case Kind::Bit: cType = SQL_C_BIT; sqlType = SQL_BIT; size = 1; break;
        case Kind::Bytes: cType = SQL_C_BINARY; sqlType = SQL_LONGVARBINARY; size = std::max<SQLULEN>(1, buffer.width); break;
        case Kind::Text:
            if (utf8) {
                cType = SQL_C_CHAR;
                sqlType = SQL_VARCHAR;
                size = buffer.width;
            }
            break;
        case Kind::Null: break;
        }
        const SQLRETURN rc =
            SQLBindParameter(m_handle.get(), static_cast<SQLUSMALLINT>(c + 1), SQL_PARAM_INPUT, cType, sqlType, size, 0,
                             buffer.data.data(), static_cast<SQLLEN>(buffer.width), buffer.indicators.data());
        if (!SQL_SUCCEEDED(rc)) {
            reset();
            return false;
        }
    }
    const SQLRETURN rc = SQLExecute(m_handle.get());
    bool allStored = (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) && processed == count &&
                     std::all_of(statuses.begin(), statuses.end(), [](SQLUSMALLINT status) {
                         return status == SQL_PARAM_SUCCESS || status == SQL_PARAM_SUCCESS_WITH_INFO;
                     });
    // Every row must have changed one row: a row taken without error but not
    // stored is found out one row at a time.
    SQLLEN changed = -1;
    if (allStored && SQL_SUCCEEDED(SQLRowCount(m_handle.get(), &changed)) && changed >= 0)
        allStored = static_cast<std::size_t>(changed) == count;
    reset();
    return allStored;
}

RowOutcome OdbcBoundStatement::executeOne(const std::vector<QVariant>& values)
{
    try {
        return {true, {}, query(values).rowsAffected};
    } catch (const DbError& error) {
        return {false, error.description()};
    }
}

ResultTable OdbcBoundStatement::query(const std::vector<QVariant>& values)
{
    // One row: the session's binding of single values, on this prepared handle.
    SQLFreeStmt(m_handle.get(), SQL_CLOSE);
    SQLFreeStmt(m_handle.get(), SQL_RESET_PARAMS);
    BoundParameters bound;
    for (std::size_t i = 0; i < values.size(); ++i)
        bound.bind(m_handle, static_cast<SQLUSMALLINT>(i + 1), values[i], SQL_WVARCHAR);
    m_handle.check(SQLExecute(m_handle.get()));
    ResultTable result = fetchAll(m_handle, m_session.textReading());
    SQLFreeStmt(m_handle.get(), SQL_CLOSE);
    return result;
}

OdbcForwardReader::OdbcForwardReader(std::unique_ptr<OdbcHandle> statement, TextReading texts)
    : m_statement(std::move(statement)), m_described(describeColumns(*m_statement, texts))
{
    m_columns = m_described.columns;
}

bool OdbcForwardReader::next()
{
    if (m_done)
        return false;
    if (!fetchRow(*m_statement, m_described, m_row)) {
        m_done = true;
        return false;
    }
    return true;
}

}  // namespace platform::db::odbc
