#pragma once

#include "platform/db/ResultTable.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace platform::db {

class BoundStatement;
class ForwardReader;

// One open database as a backend serves it. Every call either succeeds or
// throws DbError; nothing is reported through return codes.
class Session {
public:
    virtual ~Session() = default;

    virtual QString dbmsName() = 0;

    // Runs a statement text exactly as the system's code wrote it.
    virtual ResultTable run(const QString& statement) = 0;

    // Runs a statement that this layer composed itself (row updates and
    // deletes, and the checks after them), with its values bound as
    // parameters. The text uses plain SQL with identifiers quoted by
    // quoteIdentifier().
    virtual ResultTable runBound(const QString& statement, const std::vector<QVariant>& values) = 0;

    // The tables and views of the connected database: TABLE_CATALOG,
    // TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE.
    virtual ResultTable tables() = 0;

    virtual ResultTable callProcedure(const QString& name, const std::vector<ProcedureParameter>& parameters) = 0;

    virtual QStringList primaryKey(const QString& table) = 0;
    virtual QString quoteIdentifier(const QString& name) = 0;

    // A statement that changes at most one of the rows `condition` finds.
    // `head` is "UPDATE table SET ..." or "DELETE FROM table"; the values of
    // the head come before those of the condition.
    virtual QString oneRowStatement(const QString& head, const QString& table, const QString& condition) = 0;

    // One transaction at a time; statements between begin and commit are
    // kept or dropped together.
    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;

    // Rows of a statement one at a time, for bulk reads (see ForwardReader.h).
    // Backends that cannot stream hand out the result read whole.
    virtual std::unique_ptr<ForwardReader> openForwardReader(const QString& statement);

    // A statement compiled once and run with bound values, for bulk writes
    // (see BoundStatement.h). Backends that cannot prepare run each row
    // through runBound().
    virtual std::unique_ptr<BoundStatement> prepare(const QString& statement);
};

}  // namespace platform::db
