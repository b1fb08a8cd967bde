#pragma once

#include "platform/db/Connection.h"

namespace platform::db {

// A transaction on a connection for the length of a scope: begun by the
// constructor, kept by commit(), rolled back by the destructor otherwise (an
// exception, an early return). The connection must outlive it.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& m_connection;
    bool m_open = true;
};

}  // namespace platform::db
