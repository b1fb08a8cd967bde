#include "platform/db/Transaction.h"

#include <exception>

namespace platform::db {

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_connection.beginTrans();
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        if (m_connection.state() == Connection::kStateOpen)
            m_connection.rollbackTrans();
    } catch (const std::exception&) {
        // A connection that broke down has dropped the transaction already.
    }
}

void Transaction::commit()
{
    m_connection.commitTrans();
    m_open = false;
}

}  // namespace platform::db
