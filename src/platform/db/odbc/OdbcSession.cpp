#include "platform/db/odbc/OdbcSession.h"

#include "platform/db/AdoType.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/odbc/SqlServerDriverFallback.h"

#include <QByteArray>
#include <QDateTime>
#include <QUuid>

#include <array>
#include <deque>

namespace platform::db::odbc {
namespace {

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
    default: return ado::kVarWChar;
    }
}

// Reads a character or binary column in pieces, however long it is.
template <typename Unit>
std::optional<std::vector<Unit>> readLong(const OdbcHandle& statement, SQLUSMALLINT column, SQLSMALLINT cType)
{
    std::vector<Unit> data;
    std::array<Unit, 4096> buffer{};
    const std::size_t terminator = cType == SQL_C_BINARY ? 0 : 1;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(statement.get(), column, cType, buffer.data(),
                                        static_cast<SQLLEN>(buffer.size() * sizeof(Unit)), &indicator);
        if (rc == SQL_NO_DATA)
            break;
        statement.check(rc);
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        const std::size_t room = buffer.size() - terminator;
        const std::size_t units = (indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) / sizeof(Unit) > room)
                                      ? room
                                      : static_cast<std::size_t>(indicator) / sizeof(Unit);
        data.insert(data.end(), buffer.begin(), buffer.begin() + static_cast<long>(units));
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

QVariant readValue(const OdbcHandle& statement, SQLUSMALLINT column, SQLSMALLINT sqlType)
{
    SQLLEN indicator = 0;
    switch (sqlType) {
    case SQL_BIT:
        return readFixed<SQLCHAR, bool>(statement, column, SQL_C_BIT);
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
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
    default: {
        const auto text = readLong<SQLWCHAR>(statement, column, SQL_C_WCHAR);
        return text ? QVariant(fromWide(text->data(), static_cast<qsizetype>(text->size()))) : QVariant();
    }
    }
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

ResultTable fetchAll(const OdbcHandle& statement)
{
    ResultTable result;
    SQLSMALLINT columnCount = 0;
    statement.check(SQLNumResultCols(statement.get(), &columnCount));
    std::vector<SQLSMALLINT> sqlTypes;
    for (SQLUSMALLINT c = 1; c <= columnCount; ++c) {
        std::array<SQLWCHAR, 512> name{};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        statement.check(SQLDescribeColW(statement.get(), c, name.data(), static_cast<SQLSMALLINT>(name.size()),
                                        &nameLength, &sqlType, &size, &digits, &nullable));
        ColumnInfo column;
        column.name = fromWide(name.data(), std::min<qsizetype>(nameLength, 511));
        column.type = adoTypeOfSqlType(sqlType);
        column.baseTable = columnAttribute(statement, c, SQL_DESC_BASE_TABLE_NAME);
        column.baseColumn = columnAttribute(statement, c, SQL_DESC_BASE_COLUMN_NAME);
        result.columns.push_back(column);
        sqlTypes.push_back(sqlType);
    }
    if (columnCount > 0) {
        for (;;) {
            const SQLRETURN rc = SQLFetch(statement.get());
            if (rc == SQL_NO_DATA)
                break;
            statement.check(rc);
            std::vector<QVariant> row;
            row.reserve(columnCount);
            for (SQLUSMALLINT c = 1; c <= columnCount; ++c)
                row.push_back(readValue(statement, c, sqlTypes[c - 1]));
            result.rows.push_back(std::move(row));
        }
    } else {
        SQLLEN affected = -1;
        if (SQL_SUCCEEDED(SQLRowCount(statement.get(), &affected)))
            result.rowsAffected = affected;
    }
    return result;
}

// Parameter buffers that must stay in place until the statement has run.
class BoundValues {
public:
    void bind(const OdbcHandle& statement, SQLUSMALLINT number, const QVariant& value, SQLSMALLINT textSqlType)
    {
        auto& slot = m_slots.emplace_back();
        if (isNull(value)) {
            slot.indicator = SQL_NULL_DATA;
            statement.check(SQLBindParameter(statement.get(), number, SQL_PARAM_INPUT, SQL_C_WCHAR, textSqlType, 1, 0,
                                             nullptr, 0, &slot.indicator));
            return;
        }
        if (value.typeId() == QMetaType::QByteArray) {
            slot.bytes = value.toByteArray();
            slot.indicator = slot.bytes.size();
            statement.check(SQLBindParameter(statement.get(), number, SQL_PARAM_INPUT, SQL_C_BINARY,
                                             SQL_LONGVARBINARY, std::max<SQLULEN>(1, slot.bytes.size()), 0,
                                             slot.bytes.data(), slot.indicator, &slot.indicator));
            return;
        }
        if (value.typeId() == QMetaType::Bool) {
            // A text "1" is not a bit to MySQL's BIT columns.
            slot.bit = value.toBool() ? 1 : 0;
            slot.indicator = 0;
            statement.check(SQLBindParameter(statement.get(), number, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 1, 0,
                                             &slot.bit, 0, &slot.indicator));
            return;
        }
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: slot.text = QString::number(value.toDouble(), 'g', 17); break;
        case QMetaType::QDateTime: slot.text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); break;
        case QMetaType::QDate: slot.text = value.toDate().toString(Qt::ISODate); break;
        case QMetaType::QTime: slot.text = value.toTime().toString(QStringLiteral("HH:mm:ss")); break;
        case QMetaType::QUuid: slot.text = value.toUuid().toString(QUuid::WithBraces).toUpper(); break;
        default: slot.text = value.toString();
        }
        slot.indicator = static_cast<SQLLEN>(slot.text.size() * sizeof(SQLWCHAR));
        statement.check(SQLBindParameter(statement.get(), number, SQL_PARAM_INPUT, SQL_C_WCHAR, textSqlType,
                                         std::max<SQLULEN>(1, slot.text.size()), 0, wide(slot.text), slot.indicator,
                                         &slot.indicator));
    }

private:
    struct Slot {
        QString text;
        QByteArray bytes;
        SQLCHAR bit = 0;
        SQLLEN indicator = 0;
    };
    std::deque<Slot> m_slots;  // a deque keeps every slot at its address
};

}  // namespace

OdbcSession::OdbcSession(const OpenRequest& request) : m_environment(SQL_HANDLE_ENV, SQL_NULL_HANDLE)
{
    m_environment.check(SQLSetEnvAttr(m_environment.get(), SQL_ATTR_ODBC_VERSION,
                                      reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    m_connection = std::make_unique<OdbcHandle>(SQL_HANDLE_DBC, m_environment.get());

    const ConnectionString parsed(request.connectionString);
    if (parsed.isDataSourceName()) {
        m_connection->check(SQLConnectW(m_connection->get(), wide(request.connectionString), SQL_NTS,
                                        wide(request.user), SQL_NTS, wide(request.password), SQL_NTS));
    } else {
        QString text = driverConnectionText(m_environment.get(), request.connectionString);
        auto append = [&](const QString& key, const QString& value) {
            if (value.isEmpty())
                return;
            QString braced = value;
            braced.replace(u'}', QStringLiteral("}}"));
            if (!text.endsWith(u';'))
                text += u';';
            text += key + QStringLiteral("={") + braced + u'}';
        };
        append(QStringLiteral("UID"), request.user);
        append(QStringLiteral("PWD"), request.password);
        m_connection->check(SQLDriverConnectW(m_connection->get(), nullptr, wide(text), SQL_NTS, nullptr, 0, nullptr,
                                              SQL_DRIVER_NOPROMPT));
    }
    m_connected = true;
}

OdbcSession::~OdbcSession()
{
    if (m_connected)
        SQLDisconnect(m_connection->get());
}

QString OdbcSession::infoText(SQLUSMALLINT infoType)
{
    std::array<SQLWCHAR, 256> buffer{};
    SQLSMALLINT length = 0;
    m_connection->check(SQLGetInfoW(m_connection->get(), infoType, buffer.data(),
                                    static_cast<SQLSMALLINT>(buffer.size() * sizeof(SQLWCHAR)), &length));
    return fromWide(buffer.data(), std::min<qsizetype>(length / static_cast<qsizetype>(sizeof(SQLWCHAR)), 255));
}

QString OdbcSession::dbmsName()
{
    const QString name = infoText(SQL_DBMS_NAME);
    // MariaDB speaks the MySQL dialect that the system serves.
    if (name.compare(QStringLiteral("MariaDB"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("MySQL");
    return name;
}

ResultTable OdbcSession::run(const QString& statement)
{
    OdbcHandle handle(SQL_HANDLE_STMT, m_connection->get());
    handle.check(SQLExecDirectW(handle.get(), wide(statement), SQL_NTS));
    return fetchAll(handle);
}

ResultTable OdbcSession::runBound(const QString& statement, const std::vector<QVariant>& values)
{
    OdbcHandle handle(SQL_HANDLE_STMT, m_connection->get());
    handle.check(SQLPrepareW(handle.get(), wide(statement), SQL_NTS));
    BoundValues bound;
    for (std::size_t i = 0; i < values.size(); ++i)
        bound.bind(handle, static_cast<SQLUSMALLINT>(i + 1), values[i], SQL_WVARCHAR);
    handle.check(SQLExecute(handle.get()));
    return fetchAll(handle);
}

ResultTable OdbcSession::tables()
{
    OdbcHandle handle(SQL_HANDLE_STMT, m_connection->get());
    // Without a catalog some drivers list the tables of every database on the server.
    const QString catalog = infoText(SQL_DATABASE_NAME);
    const QString all = QStringLiteral("%");
    handle.check(SQLTablesW(handle.get(), wide(catalog), SQL_NTS, nullptr, 0, wide(all), SQL_NTS, nullptr, 0));
    ResultTable list = fetchAll(handle);
    static const std::array<QString, 4> names{QStringLiteral("TABLE_CATALOG"), QStringLiteral("TABLE_SCHEMA"),
                                              QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_TYPE")};
    for (std::size_t i = 0; i < list.columns.size() && i < names.size(); ++i)
        list.columns[i].name = names[i];
    for (auto& column : list.columns)
        column.baseTable.clear();
    for (auto& row : list.rows)
        if (row.size() > 3 && row[3].toString() == u"BASE TABLE")
            row[3] = QStringLiteral("TABLE");
    return list;
}

ResultTable OdbcSession::callProcedure(const QString& name, const std::vector<ProcedureParameter>& parameters)
{
    QStringList marks;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        marks << QStringLiteral("?");
    const QString call = QStringLiteral("{call %1(%2)}").arg(name, marks.join(u','));
    OdbcHandle handle(SQL_HANDLE_STMT, m_connection->get());
    handle.check(SQLPrepareW(handle.get(), wide(call), SQL_NTS));
    BoundValues bound;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        bound.bind(handle, static_cast<SQLUSMALLINT>(i + 1), parameters[i].value,
                   parameters[i].type == ado::kChar ? SQL_CHAR : SQL_WVARCHAR);
    handle.check(SQLExecute(handle.get()));
    return fetchAll(handle);
}

QStringList OdbcSession::primaryKey(const QString& table)
{
    OdbcHandle handle(SQL_HANDLE_STMT, m_connection->get());
    const QString catalog = infoText(SQL_DATABASE_NAME);
    handle.check(SQLPrimaryKeysW(handle.get(), wide(catalog), SQL_NTS, nullptr, 0, wide(table), SQL_NTS));
    const ResultTable keys = fetchAll(handle);
    QStringList columns;
    for (const auto& row : keys.rows)
        if (row.size() > 3)
            columns << row[3].toString();
    return columns;
}

QString OdbcSession::quoteIdentifier(const QString& name)
{
    if (!m_quote)
        m_quote = infoText(SQL_IDENTIFIER_QUOTE_CHAR).trimmed();
    if (m_quote->isEmpty())
        return name;
    QString quoted = name;
    quoted.replace(*m_quote, *m_quote + *m_quote);
    return *m_quote + quoted + *m_quote;
}

QString OdbcSession::oneRowStatement(const QString& head, const QString& table, const QString& condition)
{
    Q_UNUSED(table);
    const QString product = dbmsName();
    if (product == u"MySQL")
        return QStringLiteral("%1 WHERE %2 LIMIT 1").arg(head, condition);
    if (product.contains(QStringLiteral("SQL Server"), Qt::CaseInsensitive)) {
        const qsizetype verb = head.indexOf(u' ');
        return head.left(verb) + QStringLiteral(" TOP (1)") + head.mid(verb) + QStringLiteral(" WHERE ") + condition;
    }
    throw DbError(errors::kRowNotFound, QStringLiteral("Row cannot be located: the rows of this table cannot be told "
                                                       "apart on %1.").arg(product));
}

void OdbcSession::beginTransaction()
{
    m_connection->check(SQLSetConnectAttrW(m_connection->get(), SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
}

void OdbcSession::commitTransaction()
{
    m_connection->check(SQLEndTran(SQL_HANDLE_DBC, m_connection->get(), SQL_COMMIT));
    m_connection->check(SQLSetConnectAttrW(m_connection->get(), SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0));
}

void OdbcSession::rollbackTransaction()
{
    m_connection->check(SQLEndTran(SQL_HANDLE_DBC, m_connection->get(), SQL_ROLLBACK));
    m_connection->check(SQLSetConnectAttrW(m_connection->get(), SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0));
}

}  // namespace platform::db::odbc
