#pragma once

#include "schema/SchemaCatalogue.h"

#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

namespace platform::db {
class BoundStatement;
class Connection;
}  // namespace platform::db

// Tells which rows of a block the target already holds, by their key values,
// with one bound query per block: the target compares by its own rules (its
// collation), a null key matches only a null, and no value becomes SQL text.
class ExistingRows {
public:
    // The key columns by the names the target gives them.
    ExistingRows(platform::db::Connection& target, const QString& table, const QStringList& keyColumns,
                 schema::Dialect dialect);
    ~ExistingRows();
    ExistingRows(const ExistingRows&) = delete;
    ExistingRows& operator=(const ExistingRows&) = delete;

    // Rows of keys per query at the most.
    std::size_t blockSize() const { return m_blockSize; }

    // For each key tuple (values as they would be written), whether the
    // target holds a row with those keys. Throws DbError.
    std::vector<bool> find(const std::vector<std::vector<QVariant>>& keys);

private:
    platform::db::BoundStatement& statementFor(std::size_t rows);

    platform::db::Connection& m_target;
    QString m_table;
    QStringList m_keyColumns;
    schema::Dialect m_dialect;
    std::size_t m_blockSize;
    std::map<std::size_t, std::unique_ptr<platform::db::BoundStatement>> m_statements;
};
