/*
 * Keeps the open database as a shared session chosen by BackendRegistry; each operation reaches it
 * through requireOpen, which turns a closed connection into the closed-object error.
 */
#include "platform/db/Connection.h"

#include "platform/db/BackendRegistry.h"
#include "platform/db/DbError.h"

namespace platform::db {

void Connection::open(const QString& connectionString, const QString& user, const QString& password)
{
    // Closing first means a failed open leaves the connection closed, not still on the old
    // database.
    close();
    m_session = BackendRegistry::instance().open({connectionString, user, password});
}

void Connection::close()
{
    // Prepared statements and forward readers hold their own references and keep the database
    // open; record sets hold weak ones and fail once this was the last reference.
    m_session.reset();
}

QVariant Connection::property(const QString& name) const
{
    if (name.compare(QStringLiteral("DBMS Name"), Qt::CaseInsensitive) == 0)
        return requireOpen().dbmsName();
    throw DbError(errors::kItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding "
                                                        "to the requested name or ordinal."));
}

long long Connection::execute(const QString& statement)
{
    return requireOpen().run(statement).rowsAffected;
}

Recordset Connection::openSchemaTables()
{
    // The table list gets neither session nor source, so it can be neither requeried nor changed.
    return Recordset(requireOpen().tables(), {}, {});
}

Recordset Connection::openRecordset(const QString& statement)
{
    Session& session = requireOpen();
    return Recordset(session.run(statement), m_session, statement);
}

void Connection::beginTrans()
{
    requireOpen().beginTransaction();
}

void Connection::commitTrans()
{
    requireOpen().commitTransaction();
}

void Connection::rollbackTrans()
{
    requireOpen().rollbackTransaction();
}

std::shared_ptr<Session> Connection::session() const
{
    return m_session;
}

Session& Connection::requireOpen() const
{
    if (!m_session)
        throw DbError(errors::kObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    return *m_session;
}

}  // namespace platform::db
