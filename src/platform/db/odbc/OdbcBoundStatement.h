#pragma once

#include "platform/db/BoundStatement.h"
#include "platform/db/ForwardReader.h"
#include "platform/db/odbc/OdbcHandle.h"
#include "platform/db/odbc/OdbcValues.h"

#include <memory>

namespace platform::db::odbc {

class OdbcSession;

// A statement prepared once. Rows go to the driver as column-wise parameter
// arrays (SQL_ATTR_PARAMSET_SIZE), which MariaDB's driver sends as one bulk
// operation; a refused array is undone to a savepoint and its rows are tried
// one at a time, so that a refused row is reported as that row. Drivers
// without arrays, and work outside a transaction, get one row per execution.
class OdbcBoundStatement final : public BoundStatement {
public:
    OdbcBoundStatement(OdbcSession& session, const OdbcHandle& connection, const QString& statement);

    std::vector<RowOutcome> executeRows(const std::vector<std::vector<QVariant>>& rows) override;
    ResultTable query(const std::vector<QVariant>& values) override;

private:
    using Rows = std::vector<std::vector<QVariant>>;
    // Runs rows [first, last) as one array; false when the driver refused it.
    bool executeArray(const Rows& rows, std::size_t first, std::size_t last);
    // Sets the savepoint that undoes a refused array; false where the server
    // does not take it (arrays are then given up).
    bool savepoint();
    RowOutcome executeOne(const std::vector<QVariant>& values);
    std::size_t arrayEnd(const Rows& rows, std::size_t first) const;

    OdbcSession& m_session;
    OdbcHandle m_handle;
    bool m_arrays = true;
};

// Streams the rows of an executed statement, one at a time.
class OdbcForwardReader final : public ForwardReader {
public:
    OdbcForwardReader(std::unique_ptr<OdbcHandle> statement, TextReading texts);
    bool next() override;

private:
    std::unique_ptr<OdbcHandle> m_statement;
    ResultColumns m_described;
    bool m_done = false;
};

}  // namespace platform::db::odbc
