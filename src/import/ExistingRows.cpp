/*
 * Finds which key tuples the target table already holds, block by block, with one bound query per
 * block. A query's SQL depends only on the block's row count, so each count is prepared once and
 * reused. Every probe row carries its position in the block plus its key values. The query returns
 * the positions whose keys match a target row, and find turns those into flags.
 */
#include "import/ExistingRows.h"

#include "platform/db/BoundStatement.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QStringList>

using namespace platform::db;

namespace {

// Bound values of one query at the most: every engine takes this many.
constexpr std::size_t kParametersPerQuery = 900;
constexpr std::size_t kRowsPerQuery = 450;  // below SQLite's 500 terms of one compound SELECT

// Equal by the target's rules, or both null; each engine's own form, so that
// an index on the column serves it.
QString nullSafeEqual(const QString& column, const QString& probe, schema::Dialect dialect)
{
    switch (dialect) {
    case schema::Dialect::Access: return column + QStringLiteral(" IS ") + probe;
    case schema::Dialect::MySql: return column + QStringLiteral(" <=> ") + probe;
    case schema::Dialect::SqlServer: break;
    }
    // SQL Server, and any dialect without a form of its own, spells the null case out, since a
    // plain = never matches two nulls.
    return QStringLiteral("(%1 = %2 OR (%1 IS NULL AND %2 IS NULL))").arg(column, probe);
}

}  // namespace

// Each probe row binds its position plus one value per key, so the block is capped by both limits:
// with two key columns 900 / 3 = 300 rows, with one key 900 / 2 = 450, which the row limit also
// allows.
ExistingRows::ExistingRows(Connection& target, const QString& table, const QStringList& keyColumns,
                           schema::Dialect dialect)
    : m_target(target), m_table(table), m_keyColumns(keyColumns), m_dialect(dialect),
      m_blockSize(std::min<std::size_t>(kRowsPerQuery,
                                        kParametersPerQuery / static_cast<std::size_t>(keyColumns.size() + 1)))
{
}

// Defined here rather than in the header because destroying m_statements needs BoundStatement to
// be a complete type.
ExistingRows::~ExistingRows() = default;

BoundStatement& ExistingRows::statementFor(std::size_t rows)
{
    // Statements are cached by row count, so a full block and a shorter last block each get their
    // own.
    auto& statement = m_statements[rows];
    if (statement)
        return *statement;
    Session& session = *m_target.session();
    // The probe rows: their number and their key values, all bound.
    QStringList probeColumns{QStringLiteral("? AS n")};
    QStringList marks{QStringLiteral("?")};
    for (qsizetype k = 0; k < m_keyColumns.size(); ++k) {
        probeColumns << QStringLiteral("? AS k%1").arg(k);
        marks << QStringLiteral("?");
    }
    // Only the first SELECT names its columns; the UNION ALL takes the names n, k0, k1 and so on
    // from it for the outer v.n and v.kN.
    QStringList probes{QStringLiteral("SELECT ") + probeColumns.join(QStringLiteral(", "))};
    for (std::size_t r = 1; r < rows; ++r)
        probes << QStringLiteral("SELECT ") + marks.join(QStringLiteral(", "));
    QStringList conditions;
    for (qsizetype k = 0; k < m_keyColumns.size(); ++k)
        conditions << nullSafeEqual(QStringLiteral("t.") + session.quoteIdentifier(m_keyColumns[k]),
                                    QStringLiteral("v.k%1").arg(k), m_dialect);
    const QString sql = QStringLiteral("SELECT v.n FROM (%1) v WHERE EXISTS (SELECT 1 FROM %2 t WHERE %3)")
                            .arg(probes.join(QStringLiteral(" UNION ALL ")), session.quoteIdentifier(m_table),
                                 conditions.join(QStringLiteral(" AND ")));
    statement = prepareStatement(m_target, sql);
    return *statement;
}

std::vector<bool> ExistingRows::find(const std::vector<std::vector<QVariant>>& keys)
{
    std::vector<bool> found(keys.size(), false);
    // With a block of 300, 700 tuples run queries of 300, 300 and 100 rows; an empty input runs
    // none and returns an empty vector. Each tuple must hold one value per key column to fill the
    // bound marks.
    for (std::size_t first = 0; first < keys.size(); first += m_blockSize) {
        const std::size_t count = std::min(m_blockSize, keys.size() - first);
        std::vector<QVariant> values;
        values.reserve(count * static_cast<std::size_t>(m_keyColumns.size() + 1));
        for (std::size_t r = 0; r < count; ++r) {
            values.emplace_back(static_cast<qlonglong>(r));
            for (const QVariant& key : keys[first + r])
                values.push_back(key);
        }
        const ResultTable hits = statementFor(count).query(values);
        for (const auto& row : hits.rows) {
            const qlonglong r = row.at(0).toLongLong();
            // A returned position outside the block is ignored, so it cannot index past this
            // block's part of found.
            if (r >= 0 && static_cast<std::size_t>(r) < count)
                found[first + static_cast<std::size_t>(r)] = true;
        }
    }
    return found;
}
