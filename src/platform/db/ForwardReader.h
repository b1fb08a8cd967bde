#pragma once

#include "platform/db/ResultTable.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform::db {

class Connection;
class Session;
class StoredRowReader;

// Reads the rows of a statement once, from the first to the last, holding one
// row at a time: for bulk work on tables of any size. What the system opens
// as a record set stays a static record set.
class ForwardReader {
public:
    virtual ~ForwardReader() = default;

    const std::vector<ColumnInfo>& columns() const { return m_columns; }
    // Moves to the next row (the first one on the first call); false past the
    // last. Throws DbError when the database fails while reading.
    virtual bool next() = 0;
    // A value of the current row; null is an invalid QVariant.
    const QVariant& value(int column) const { return m_row.at(static_cast<std::size_t>(column)); }
    const std::vector<QVariant>& row() const { return m_row; }
    // The current row, handed over: value() and row() are empty until next().
    std::vector<QVariant> takeRow() { return std::move(m_row); }

    // The same rows as stored values, where the backend reads them so
    // (StoredRowAccess.h); null elsewhere. Rows are read one way or the other.
    virtual StoredRowReader* storedRowReader() { return nullptr; }

protected:
    std::vector<ColumnInfo> m_columns;
    std::vector<QVariant> m_row;

private:
    friend std::unique_ptr<ForwardReader> openForwardReader(Connection& connection, const QString& statement);
    std::shared_ptr<Session> m_session;  // the database stays open while its rows are read
};

// A result that was read whole, handed out row by row.
class ResultTableReader final : public ForwardReader {
public:
    explicit ResultTableReader(ResultTable result);
    bool next() override;

private:
    std::vector<std::vector<QVariant>> m_rows;
    std::size_t m_next = 0;
};

// Opens a reader on the connection; throws DbError when the statement fails
// or the connection is closed. The statement goes to the database unchanged.
std::unique_ptr<ForwardReader> openForwardReader(Connection& connection, const QString& statement);

}  // namespace platform::db
