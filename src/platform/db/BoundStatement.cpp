/*
 * Supplies the default prepared statement, which runs each row of a batch as its own bound call,
 * and the wrapper that prepareStatement puts around whatever the backend prepares. The wrapper
 * holds a shared reference to the session, so a prepared statement keeps working after its
 * Connection is closed or reopened. Every call on the wrapper is passed through to the backend's
 * statement.
 */
#include "platform/db/BoundStatement.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"

namespace platform::db {
namespace {

// Each row through Session::runBound: for backends without prepared
// statements of their own (the recording backend of the tests).
class RowByRowStatement final : public BoundStatement {
public:
    RowByRowStatement(Session& session, QString statement) : m_session(session), m_statement(std::move(statement)) {}

    std::vector<RowOutcome> executeRows(const std::vector<std::vector<QVariant>>& rows) override
    {
        std::vector<RowOutcome> outcomes;
        outcomes.reserve(rows.size());
        for (const auto& values : rows) {
            // A DbError from one row becomes that row's failed outcome and the loop goes on; any
            // other exception ends the whole batch and escapes to the caller.
            try {
                outcomes.push_back({true, {}, m_session.runBound(m_statement, values).rowsAffected});
            } catch (const DbError& error) {
                outcomes.push_back({false, error.description()});
            }
        }
        return outcomes;
    }

    // Queries bind and run through the same session call as executeRows, so nothing is compiled
    // ahead for this backend.
    ResultTable query(const std::vector<QVariant>& values) override { return m_session.runBound(m_statement, values); }

private:
    Session& m_session;
    QString m_statement;
};

// Keeps the database open for as long as a statement prepared on it lives.
class SessionHoldingStatement final : public BoundStatement {
public:
    SessionHoldingStatement(std::shared_ptr<Session> session, std::unique_ptr<BoundStatement> statement)
        : m_session(std::move(session)), m_statement(std::move(statement))
    {
    }
    std::vector<RowOutcome> executeRows(const std::vector<std::vector<QVariant>>& rows) override
    {
        return m_statement->executeRows(rows);
    }
    ResultTable query(const std::vector<QVariant>& values) override { return m_statement->query(values); }
    StoredRowStatement* storedRowStatement() override { return m_statement->storedRowStatement(); }

private:
    std::shared_ptr<Session> m_session;
    std::unique_ptr<BoundStatement> m_statement;  // declared last: it goes before the session
};

}  // namespace

std::unique_ptr<BoundStatement> Session::prepare(const QString& statement)
{
    return std::make_unique<RowByRowStatement>(*this, statement);
}

std::unique_ptr<BoundStatement> prepareStatement(Connection& connection, const QString& statement)
{
    std::shared_ptr<Session> session = connection.session();
    // A closed connection has no session, and it gets the same closed-object error as the other
    // operations.
    if (!session)
        throw DbError(errors::kObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    // If the backend refuses the statement, this throws while the session is still only a local
    // reference, so nothing is left holding the database.
    std::unique_ptr<BoundStatement> prepared = session->prepare(statement);
    return std::make_unique<SessionHoldingStatement>(std::move(session), std::move(prepared));
}

}  // namespace platform::db
