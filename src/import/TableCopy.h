#pragma once

#include "import/ExistingRows.h"
#include "import/SourceRows.h"
#include "platform/db/ResultTable.h"
#include "platform/db/Transaction.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace platform::db {
class BoundStatement;
class Connection;
}  // namespace platform::db

// Writes the rows of one source table into the same table of the target: one
// prepared insert with bound values for every row, in transactions that the
// caller commits. Only the columns the target table really has are written,
// by the target's own names, quoted by its rules; source columns it lacks are
// left out (leftOutColumns). With skip-existing, rows whose key values the
// target already holds are left out, and the target table gets a temporary
// index over its key columns for the length of the copy.
class TableCopy {
public:
    enum class Fate { Pending, Present, Failed };
    struct RowResult {
        Fate fate = Fate::Pending;
        QString reason;  // why it failed
    };

    // Throws DbError when the target table cannot be written at all.
    TableCopy(platform::db::Connection& target, const QString& table, const std::vector<platform::db::ColumnInfo>& sourceColumns,
              const QString& keyColumns, bool skipExisting, schema::Dialect dialect);
    // Rolls back what was not committed (those rows were never counted) and
    // drops the temporary index.
    ~TableCopy();
    TableCopy(const TableCopy&) = delete;
    TableCopy& operator=(const TableCopy&) = delete;

    const QStringList& leftOutColumns() const { return m_leftOut; }
    // Source rows to read before each call to write().
    std::size_t blockSize() const;

    // Decides and writes the first rows of the block from row `from` on and
    // returns what became of each of them; the caller hands the rest in
    // again. It stops before a row whose keys may repeat an earlier row's of
    // the same call, so that the target, holding that one by then, compares
    // them by its own rules. Rows written wait in the open transaction
    // (Fate::Pending) until commit().
    std::vector<RowResult> write(SourceRows& block, std::size_t from);

    long long pendingRows() const { return m_pending; }
    // Makes the pending rows permanent and returns their number. Throws
    // DbError when the target refuses the commit: those rows are lost.
    long long commit();

    // The key values of a row of the block, for messages: "Section=Build, sKey=DbVersion".
    QString keyText(const SourceRows& block, std::size_t row) const;

private:
    using Column = SourceRows::Column;
    bool isVersionRow(const std::vector<QVariant>& keys) const;
    static QString keyLikeness(const std::vector<QVariant>& keys);
    void beginIfNeeded();
    // A name quoted for statements that go through Connection::execute.
    QString quoted(const QString& name) const;

    platform::db::Connection& m_target;
    QString m_table;
    schema::Dialect m_dialect;
    std::vector<Column> m_written;
    std::vector<Column> m_keys;
    QStringList m_keyNames;
    QStringList m_leftOut;
    std::unique_ptr<platform::db::BoundStatement> m_insert;
    std::unique_ptr<ExistingRows> m_existing;
    QString m_lookupIndex;
    std::optional<platform::db::Transaction> m_transaction;
    bool m_transactionsRefused = false;
    long long m_pending = 0;
    // The target's schema version describes the target: a second version row
    // would leave it with two.
    bool m_checksVersionRow = false;
    bool m_targetHasVersionRow = false;
};
