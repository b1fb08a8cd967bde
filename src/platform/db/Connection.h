#pragma once

#include "platform/db/Recordset.h"
#include "platform/db/Session.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace platform::db {

// A connection to one application database. The owner opens and closes it and
// lends it to others by reference; closing (or destroying) it invalidates the
// record sets and commands that still refer to it.
class Connection {
public:
    static constexpr int kStateClosed = 0;
    static constexpr int kStateOpen = 1;

    Connection() = default;
    ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&&) noexcept = default;
    Connection& operator=(Connection&&) noexcept = default;

    // Throws DbError (kProviderFailure, with the driver's message) when the
    // database cannot be opened. An open connection is closed first.
    void open(const QString& connectionString, const QString& user = {}, const QString& password = {});
    int state() const { return m_session ? kStateOpen : kStateClosed; }
    void close();

    // Provider properties; "DBMS Name" names the database product.
    QVariant property(const QString& name) const;

    // Runs a statement; returns the number of rows it changed (-1 when unknown).
    long long execute(const QString& statement);

    // The table list (TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE).
    Recordset openSchemaTables();

    // Opens a static client-side record set on a statement.
    Recordset openRecordset(const QString& statement);

    // Transactions (one at a time); Transaction below is the safe way to use them.
    void beginTrans();
    void commitTrans();
    void rollbackTrans();

    std::shared_ptr<Session> session() const;

private:
    Session& requireOpen() const;

    std::shared_ptr<Session> m_session;
};

}  // namespace platform::db
