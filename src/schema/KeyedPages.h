#pragma once

#include "platform/db/BoundStatement.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace schema {
enum class Dialect;

// Reads the rows of one table in the order of its key, a page at a time:
// each page is a fresh query for the rows after the last key seen, so the
// table can be written while it is walked on the same connection, and only
// one page is ever held. Every row starts with its key, then `columns`.
class KeyedPages {
public:
    // `condition` is plain SQL of the engine (empty for every row). Throws
    // DbError when the engine refuses the query.
    KeyedPages(platform::db::Connection& db, Dialect dialect, const QString& table, const QString& key,
               const QStringList& columns, const QString& condition = {});

    // The next rows; empty past the last. Throws DbError when a read fails.
    std::vector<std::vector<QVariant>> next();

    static constexpr int kRowsPerPage = 1000;

private:
    std::unique_ptr<platform::db::BoundStatement> m_first;
    std::unique_ptr<platform::db::BoundStatement> m_after;
    std::optional<QVariant> m_lastKey;
    bool m_done = false;
};

// The single-column primary key of a table, or an empty text when it has none
// (or one over several columns) or the engine cannot tell.
QString singleKeyColumn(platform::db::Connection& db, const QString& table);

}  // namespace schema
