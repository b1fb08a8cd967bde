/*
 * Reads a table a page at a time through two prepared statements, one for the first page and one
 * for rows past a bound key; also reports a table's single-column key, empty on any DbError.
 */
#include "schema/KeyedPages.h"

#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "schema/SchemaCatalogue.h"

using namespace platform::db;

namespace schema {
namespace {

QString pageStatement(Session& session, Dialect dialect, const QString& table, const QString& key,
                      const QStringList& columns, const QString& condition, bool afterKey)
{
    QStringList selected{session.quoteIdentifier(key)};
    for (const QString& column : columns)
        selected << session.quoteIdentifier(column);
    QStringList conditions;
    // The parentheses keep an OR in the condition from escaping the AND with the key test.
    if (!condition.isEmpty())
        conditions << u'(' + condition + u')';
    if (afterKey)
        conditions << session.quoteIdentifier(key) + QStringLiteral(" > ?");
    const QString where = conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    const QString rows = QString::number(KeyedPages::kRowsPerPage);
    // SQL Server puts its row limit as TOP before the columns, the others as LIMIT at the end;
    // both order by the key, which is the first selected column.
    if (dialect == Dialect::SqlServer)
        return QStringLiteral("SELECT TOP %1 %2 FROM %3%4 ORDER BY %5")
            .arg(rows, selected.join(QStringLiteral(", ")), session.quoteIdentifier(table), where, selected.front());
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT %5")
        .arg(selected.join(QStringLiteral(", ")), session.quoteIdentifier(table), where, selected.front(), rows);
}

}  // namespace

KeyedPages::KeyedPages(Connection& db, Dialect dialect, const QString& table, const QString& key,
                       const QStringList& columns, const QString& condition)
{
    Session& session = *db.session();
    m_first = prepareStatement(db, pageStatement(session, dialect, table, key, columns, condition, false));
    m_after = prepareStatement(db, pageStatement(session, dialect, table, key, columns, condition, true));
}

std::vector<std::vector<QVariant>> KeyedPages::next()
{
    if (m_done)
        return {};
    // The first call runs the statement without a key; later ones bind the last key, so each page
    // starts past the previous one.
    ResultTable page = m_lastKey ? m_after->query({*m_lastKey}) : m_first->query({});
    // A short page is the last; a full final page costs one more query, which returns no rows and
    // ends the walk.
    if (page.rows.size() < static_cast<std::size_t>(kRowsPerPage))
        m_done = true;
    if (!page.rows.empty())
        m_lastKey = page.rows.back().front();
    return std::move(page.rows);
}

QString singleKeyColumn(Connection& db, const QString& table)
{
    try {
        const QStringList key = db.session()->primaryKey(table);
        return key.size() == 1 ? key.front() : QString();
    } catch (const DbError&) {
        return {};
    }
}

}  // namespace schema
