/*
 * Records what a session is asked to do into the shared Script and answers from it, so database
 * code can run with no server. Each session appends its connection string when it is made. run and
 * runBound append the statement and keep boundValues in step with it, run adding an empty entry.
 * Replies come from Script::answer when that gives columns. Otherwise run gives a select one Id
 * column and no rows and any other statement zero rows affected, and runBound gives one row
 * affected.
 */
#include "platform/db/recording/RecordingSession.h"

#include "platform/db/AdoType.h"
#include "platform/db/DbError.h"

namespace platform::db::recording {

RecordingSession::RecordingSession(std::shared_ptr<Script> script, const OpenRequest& request)
    : m_script(std::move(script))
{
    m_script->connectionStrings << request.connectionString;
}

QString RecordingSession::dbmsName()
{
    return m_script->dbmsName;
}

ResultTable RecordingSession::run(const QString& statement)
{
    m_script->statements << statement;
    m_script->boundValues.emplace_back();
    ResultTable result;
    if (m_script->answer)
        result = m_script->answer(statement);
    // An answer without columns counts as none. For example, "  select * from T" trims to a text
    // that starts with select, so it gets the column Id and no rows.
    if (result.columns.empty()) {
        if (statement.trimmed().startsWith(QStringLiteral("select"), Qt::CaseInsensitive))
            result.columns.push_back({QStringLiteral("Id"), ado::kInteger, {}, {}});
        else
            result.rowsAffected = 0;
    }
    return result;
}

ResultTable RecordingSession::runBound(const QString& statement, const std::vector<QVariant>& values)
{
    m_script->statements << statement;
    m_script->boundValues.push_back(values);
    if (m_script->answer) {
        ResultTable answered = m_script->answer(statement);
        if (!answered.columns.empty())
            return answered;
    }
    ResultTable result;
    result.rowsAffected = 1;
    return result;
}

// The catalog and schema of each row are left empty. With failTableList set, the call throws
// before any row is built.
ResultTable RecordingSession::tables()
{
    if (m_script->failTableList)
        throw DbError(errors::kProviderFailure, QStringLiteral("The table list cannot be read."));
    ResultTable list;
    for (const char* name : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"})
        list.columns.push_back({QString::fromLatin1(name), ado::kVarWChar, {}, {}});
    for (const auto& [name, type] : m_script->tables)
        list.rows.push_back({QVariant(), QVariant(), name, type});
    return list;
}

ResultTable RecordingSession::callProcedure(const QString& name, const std::vector<ProcedureParameter>& parameters)
{
    m_script->procedureCalls.push_back({name, parameters});
    return {};
}

// Every table reports the single key column Id, the same column that run gives an unanswered
// select.
QStringList RecordingSession::primaryKey(const QString&)
{
    return {QStringLiteral("Id")};
}

QString RecordingSession::quoteIdentifier(const QString& name)
{
    return u'"' + name + u'"';
}

// For MySQL the limit goes at the end. Otherwise TOP (1) goes after the first word: head "SELECT
// Name FROM T" with condition "Id = 1" gives "SELECT TOP (1) Name FROM T WHERE Id = 1".
QString RecordingSession::oneRowStatement(const QString& head, const QString&, const QString& condition)
{
    if (m_script->dbmsName == u"MySQL")
        return QStringLiteral("%1 WHERE %2 LIMIT 1").arg(head, condition);
    const qsizetype verb = head.indexOf(u' ');
    return head.left(verb) + QStringLiteral(" TOP (1)") + head.mid(verb) + QStringLiteral(" WHERE ") + condition;
}

void RecordingSession::beginTransaction()
{
    m_script->transactionEvents << QStringLiteral("BEGIN");
}

void RecordingSession::commitTransaction()
{
    m_script->transactionEvents << QStringLiteral("COMMIT");
}

void RecordingSession::rollbackTransaction()
{
    m_script->transactionEvents << QStringLiteral("ROLLBACK");
}

// Every session the factory opens shares this one script, so the connection strings and statements
// of all of them build up in one place.
SessionFactory RecordingSession::factory(std::shared_ptr<Script> script)
{
    return [script](const OpenRequest& request) { return std::make_unique<RecordingSession>(script, request); };
}

}  // namespace platform::db::recording
