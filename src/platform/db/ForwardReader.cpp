/*
 * Provides the whole-result reader that backends use by default, and ties each reader handed out
 * to its session.
 */
#include "platform/db/ForwardReader.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"

namespace platform::db {

ResultTableReader::ResultTableReader(ResultTable result) : m_rows(std::move(result.rows))
{
    m_columns = std::move(result.columns);
}

bool ResultTableReader::next()
{
    if (m_next >= m_rows.size()) {
        m_row.clear();
        return false;
    }
    // Each row is moved out and its slot emptied, so rows already read are released as the reader
    // moves on.
    m_row = std::move(m_rows[m_next]);
    m_rows[m_next++] = {};
    return true;
}

std::unique_ptr<ForwardReader> Session::openForwardReader(const QString& statement)
{
    return std::make_unique<ResultTableReader>(run(statement));
}

std::unique_ptr<ForwardReader> openForwardReader(Connection& connection, const QString& statement)
{
    std::shared_ptr<Session> session = connection.session();
    if (!session)
        throw DbError(errors::kObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    std::unique_ptr<ForwardReader> reader = session->openForwardReader(statement);
    // Set after the backend built the reader, so the database stays open for as long as the reader
    // lives.
    reader->m_session = std::move(session);
    return reader;
}

}  // namespace platform::db
