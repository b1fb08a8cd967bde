#pragma once

#include "platform/db/ResultTable.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform::db {

class Connection;
class StoredRowStatement;

// How one row of a batch went. A failed row changed nothing; `error` is the
// engine's reason. `rowsAffected` is what the engine said it changed (-1 when
// it did not say): a driver may take a row without error and store nothing.
struct RowOutcome {
    bool ok = true;
    QString error;
    long long rowsAffected = -1;
};

// One statement compiled once and run many times with bound values, so that
// values from data never become SQL text and the statement is not compiled
// again for every row. The text is plain SQL whose identifiers are quoted by
// Session::quoteIdentifier(); it goes to the engine unchanged.
class BoundStatement {
public:
    virtual ~BoundStatement() = default;

    // Runs the statement once for each row of values. Each row succeeds or
    // fails on its own; one outcome per row, in order. Throws DbError only
    // when the connection itself fails.
    virtual std::vector<RowOutcome> executeRows(const std::vector<std::vector<QVariant>>& rows) = 0;

    // Runs a query once with these values and returns its rows.
    virtual ResultTable query(const std::vector<QVariant>& values) = 0;

    // The same statement taking rows of stored values, where the backend
    // binds them as they are (StoredRowAccess.h); null elsewhere.
    virtual StoredRowStatement* storedRowStatement() { return nullptr; }
};

// Prepares a statement on the connection; throws DbError when the engine
// refuses it or the connection is closed. The statement holds the
// connection's database open for as long as it lives.
std::unique_ptr<BoundStatement> prepareStatement(Connection& connection, const QString& statement);

}  // namespace platform::db
