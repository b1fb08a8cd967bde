/*
 * Runs a command either as a stored-procedure call on the session or as plain text through the
 * connection's openRecordset.
 */
#include "platform/db/Command.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace platform::db {

Recordset Command::execute()
{
    if (!m_connection || m_connection->state() != Connection::kStateOpen)
        throw DbError(errors::kObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    if (m_type == kStoredProcedure) {
        auto session = m_connection->session();
        // The record set gets no source text, so requery on it throws.
        return Recordset(session->callProcedure(m_text, m_parameters), session, {});
    }
    return m_connection->openRecordset(m_text);
}

}  // namespace platform::db
