/*
 * Wraps another session, which it owns, and forwards every call to it unchanged. For run, runBound
 * and openForwardReader it first passes the statement text to the test's hook. Schema and key
 * lookups, procedure calls, quoting and transaction control go straight through without the hook,
 * so a test can act only before statements that carry SQL text.
 */
#pragma once

#include "platform/db/ForwardReader.h"
#include "platform/db/Session.h"

#include <functional>
#include <memory>

namespace testsupport {

// A session that hands every call to a real one, and lets a test act just
// before a statement text goes out (end the process, kill the server).
class InterceptingSession final : public platform::db::Session {
public:
    using BeforeRun = std::function<void(const QString& statement)>;

    InterceptingSession(std::unique_ptr<platform::db::Session> inner, BeforeRun beforeRun)
        : m_inner(std::move(inner)), m_beforeRun(std::move(beforeRun))
    {
    }

    QString dbmsName() override { return m_inner->dbmsName(); }
    // The hook runs before the inner call, so whatever it does happens before the statement
    // reaches the database. If the hook throws, the statement is never sent.
    platform::db::ResultTable run(const QString& statement) override
    {
        m_beforeRun(statement);
        return m_inner->run(statement);
    }
    platform::db::ResultTable runBound(const QString& statement, const std::vector<QVariant>& values) override
    {
        m_beforeRun(statement);
        return m_inner->runBound(statement, values);
    }
    platform::db::ResultTable tables() override { return m_inner->tables(); }
    platform::db::ResultTable callProcedure(const QString& name,
                                            const std::vector<platform::db::ProcedureParameter>& parameters) override
    {
        return m_inner->callProcedure(name, parameters);
    }
    QStringList primaryKey(const QString& table) override { return m_inner->primaryKey(table); }
    QString quoteIdentifier(const QString& name) override { return m_inner->quoteIdentifier(name); }
    QString oneRowStatement(const QString& head, const QString& table, const QString& condition) override
    {
        return m_inner->oneRowStatement(head, table, condition);
    }
    void beginTransaction() override { m_inner->beginTransaction(); }
    void commitTransaction() override { m_inner->commitTransaction(); }
    void rollbackTransaction() override { m_inner->rollbackTransaction(); }
    std::unique_ptr<platform::db::ForwardReader> openForwardReader(const QString& statement) override
    {
        m_beforeRun(statement);
        return m_inner->openForwardReader(statement);
    }

private:
    std::unique_ptr<platform::db::Session> m_inner;
    // The hook is called without checking that it is set; an empty std::function would throw
    // std::bad_function_call on the first statement.
    BeforeRun m_beforeRun;
};

}  // namespace testsupport
