/*
 * Connects through the ODBC driver manager and serves the Session calls on that connection. Most
 * calls allocate a statement handle of their own, run it and read the whole result with fetchAll
 * before the handle is freed. Prepared statements and forward readers keep their handles beyond
 * the call. The driver's product name, with MariaDB counted as MySQL, picks the one-row SQL
 * dialect and the way texts are read; the quote character and the text reading are asked once and
 * cached.
 */
#include "platform/db/odbc/OdbcSession.h"

#include "platform/db/AdoType.h"
#include "platform/db/BoundStatement.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/ForwardReader.h"
#include "platform/db/odbc/BoundParameters.h"
#include "platform/db/odbc/OdbcBoundStatement.h"
#include "platform/db/odbc/OdbcValues.h"
#include "platform/db/odbc/SqlServerDriverFallback.h"

#include <QByteArray>
#include <QDateTime>
#include <QUuid>

#include <array>
#include <deque>

namespace platform::db::odbc {
OdbcSession::OdbcSession(const OpenRequest& request) : m_environment(SQL_HANDLE_ENV, SQL_NULL_HANDLE)
{
    // ODBC requires the version attribute on the environment before any connection handle is
    // allocated from it, so this comes first.
    m_environment.check(SQLSetEnvAttr(m_environment.get(), SQL_ATTR_ODBC_VERSION,
                                      reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    // m_connection is declared after m_environment, so it is destroyed first, freeing the
    // connection before its environment, also when connecting throws.
    m_connection = std::make_unique<OdbcHandle>(SQL_HANDLE_DBC, m_environment.get());

    const ConnectionString parsed(request.connectionString);
    // A data-source name goes to SQLConnectW with user and password passed apart. Any other string
    // may first have its SQL Server driver replaced by FreeTDS's in driverConnectionText.
    if (parsed.isDataSourceName()) {
        m_connection->check(SQLConnectW(m_connection->get(), wide(request.connectionString), SQL_NTS,
                                        wide(request.user), SQL_NTS, wide(request.password), SQL_NTS));
    } else {
        QString text = driverConnectionText(m_environment.get(), request.connectionString);
        auto append = [&](const QString& key, const QString& value) {
            if (value.isEmpty())
                return;
            // Braces keep a ';' in the value from ending the attribute, and a '}' is doubled: a
            // password a}b is sent as PWD={a}}b}.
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
    // Disconnecting here comes before the member destructors free the connection handle, which
    // ODBC will not free while it is connected.
    if (m_connected)
        SQLDisconnect(m_connection->get());
}

QString OdbcSession::infoText(SQLUSMALLINT infoType)
{
    std::array<SQLWCHAR, 256> buffer{};
    SQLSMALLINT length = 0;
    // The buffer length and the returned length are in bytes: a 5-character name reports 10 and
    // yields 5 code units, capped at 255 so the terminator stays in the buffer.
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
    return fetchAll(handle, textReading());
}

ResultTable OdbcSession::runBound(const QString& statement, const std::vector<QVariant>& values)
{
    OdbcHandle handle(SQL_HANDLE_STMT, m_connection->get());
    handle.check(SQLPrepareW(handle.get(), wide(statement), SQL_NTS));
    BoundParameters bound;
    // Every value is bound as wide variable-length text whatever its QVariant type; bound stays in
    // scope past SQLExecute because ODBC reads bound parameter data at execution.
    for (std::size_t i = 0; i < values.size(); ++i)
        bound.bind(handle, static_cast<SQLUSMALLINT>(i + 1), values[i], SQL_WVARCHAR);
    handle.check(SQLExecute(handle.get()));
    return fetchAll(handle, textReading());
}

ResultTable OdbcSession::tables()
{
    OdbcHandle handle(SQL_HANDLE_STMT, m_connection->get());
    // Without a catalog some drivers list the tables of every database on the server.
    const QString catalog = infoText(SQL_DATABASE_NAME);
    const QString all = QStringLiteral("%");
    handle.check(SQLTablesW(handle.get(), wide(catalog), SQL_NTS, nullptr, 0, wide(all), SQL_NTS, nullptr, 0));
    ResultTable list = fetchAll(handle, textReading());
    // The first four columns of an SQLTables result are catalog, schema, name and type; they get
    // these names, and any further columns keep the driver's names.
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
    // ODBC's call escape: two parameters give {call name(?,?)} and none give {call name()}; the
    // name is inserted as given.
    const QString call = QStringLiteral("{call %1(%2)}").arg(name, marks.join(u','));
    OdbcHandle handle(SQL_HANDLE_STMT, m_connection->get());
    handle.check(SQLPrepareW(handle.get(), wide(call), SQL_NTS));
    BoundParameters bound;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        bound.bind(handle, static_cast<SQLUSMALLINT>(i + 1), parameters[i].value,
                   parameters[i].type == ado::kChar ? SQL_CHAR : SQL_WVARCHAR);
    handle.check(SQLExecute(handle.get()));
    return fetchAll(handle, textReading());
}

QStringList OdbcSession::primaryKey(const QString& table)
{
    OdbcHandle handle(SQL_HANDLE_STMT, m_connection->get());
    const QString catalog = infoText(SQL_DATABASE_NAME);
    handle.check(SQLPrimaryKeysW(handle.get(), wide(catalog), SQL_NTS, nullptr, 0, wide(table), SQL_NTS));
    const ResultTable keys = fetchAll(handle, textReading());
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
    // A quote inside the name is doubled: with a backtick, my`t becomes `my``t`.
    quoted.replace(*m_quote, *m_quote + *m_quote);
    return *m_quote + quoted + *m_quote;
}

QString OdbcSession::oneRowStatement(const QString& head, const QString& table, const QString& condition)
{
    Q_UNUSED(table);
    const QString product = dbmsName();
    // MariaDB comes here too, since dbmsName reports it as MySQL: head DELETE FROM t with
    // condition id=1 gives DELETE FROM t WHERE id=1 LIMIT 1.
    if (product == u"MySQL")
        return QStringLiteral("%1 WHERE %2 LIMIT 1").arg(head, condition);
    if (product.contains(QStringLiteral("SQL Server"), Qt::CaseInsensitive)) {
        // TOP (1) goes after the first word: DELETE FROM t becomes DELETE TOP (1) FROM t WHERE
        // condition.
        const qsizetype verb = head.indexOf(u' ');
        return head.left(verb) + QStringLiteral(" TOP (1)") + head.mid(verb) + QStringLiteral(" WHERE ") + condition;
    }
    throw DbError(errors::kRowNotFound, QStringLiteral("Row cannot be located: the rows of this table cannot be told "
                                                       "apart on %1.").arg(product));
}

std::unique_ptr<BoundStatement> OdbcSession::prepare(const QString& statement)
{
    return std::make_unique<OdbcBoundStatement>(*this, *m_connection, statement);
}

std::unique_ptr<ForwardReader> OdbcSession::openForwardReader(const QString& statement)
{
    auto handle = std::make_unique<OdbcHandle>(SQL_HANDLE_STMT, m_connection->get());
    // The cursor type must be set before execution; afterwards the reader owns the handle.
    handle->check(SQLSetStmtAttrW(handle->get(), SQL_ATTR_CURSOR_TYPE,
                                  reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0));
    handle->check(SQLExecDirectW(handle->get(), wide(statement), SQL_NTS));
    return std::make_unique<OdbcForwardReader>(std::move(handle), textReading());
}

TextReading OdbcSession::textReading()
{
    if (!m_textReading)
        m_textReading = dbmsName() == u"MySQL" ? TextReading::Utf8Bytes : TextReading::Wide;
    return *m_textReading;
}

bool OdbcSession::inTransaction() const
{
    return m_inTransaction;
}

void OdbcSession::beginTransaction()
{
    // With autocommit off, the driver starts a transaction at the next statement and keeps it open
    // until SQLEndTran.
    m_connection->check(SQLSetConnectAttrW(m_connection->get(), SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
    m_inTransaction = true;
}

void OdbcSession::commitTransaction()
{
    // The flag drops before the transaction ends, so inTransaction() reports false even when the
    // commit or restoring autocommit throws.
    m_inTransaction = false;
    m_connection->check(SQLEndTran(SQL_HANDLE_DBC, m_connection->get(), SQL_COMMIT));
    m_connection->check(SQLSetConnectAttrW(m_connection->get(), SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0));
}

void OdbcSession::rollbackTransaction()
{
    m_inTransaction = false;
    m_connection->check(SQLEndTran(SQL_HANDLE_DBC, m_connection->get(), SQL_ROLLBACK));
    m_connection->check(SQLSetConnectAttrW(m_connection->get(), SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0));
}

}  // namespace platform::db::odbc
