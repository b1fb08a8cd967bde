/*
 * Compares a database's tables, columns and indexes with the catalogue's shape for a version and
 * collects each mismatch into six lists. compareWithCatalogue reads each table's columns and the
 * engine's index names, then hands them to compareOnRoad, which walks the catalogue at that
 * version; for the Access dialect it compares along both roads and keeps the smaller difference.
 * lines and toJson render the lists through one shared table of labels and keys, so both give the
 * same order. differenceAtRecordedVersion reads the facts again first.
 */
#include "admin/SchemaDifference.h"

#include "admin/DatabaseFacts.h"
#include "admin/UpgradeHistory.h"
#include "admin/UpgradePlan.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"

#include <QJsonArray>
#include <QSet>

namespace admin {
namespace {

// The indexes the engine holds, as "table.index" lower-cased (primary keys
// and the engine's own automatic indexes left out).
QSet<QString> actualIndexes(platform::db::Session& session, schema::Dialect dialect)
{
    QString query;
    switch (dialect) {
    case schema::Dialect::Access:
        // Rows whose sql is NULL are the indexes SQLite makes on its own for key and unique
        // constraints, so only declared indexes remain.
        query = QStringLiteral("SELECT tbl_name, name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
        break;
    case schema::Dialect::MySql:
        // STATISTICS holds one row per indexed column, so DISTINCT brings a two-column index down
        // to one row.
        query = QStringLiteral("SELECT DISTINCT TABLE_NAME, INDEX_NAME FROM information_schema.STATISTICS "
                               "WHERE TABLE_SCHEMA = DATABASE() AND INDEX_NAME <> 'PRIMARY'");
        break;
    case schema::Dialect::SqlServer:
        query = QStringLiteral("SELECT t.name, i.name FROM sys.indexes i JOIN sys.tables t ON t.object_id = i.object_id "
                               "WHERE i.name IS NOT NULL AND i.is_primary_key = 0 AND i.is_unique_constraint = 0");
        break;
    }
    QSet<QString> names;
    // Trimmed and lower-cased to the key form compareOnRoad builds: "tblOrders" and "ixDate"
    // become "tblorders.ixdate".
    for (const auto& row : session.runBound(query, {}).rows)
        names.insert((row[0].toString().trimmed() + u'.' + row[1].toString().trimmed()).toLower());
    return names;
}

QStringList actualColumns(platform::db::Session& session, const QString& table)
{
    QStringList names;
    // "WHERE 1 = 0" returns no rows but still the column list, so a table is read for its shape
    // only.
    for (const auto& column : session.run(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)).columns)
        names << column.name;
    return names;
}

SchemaDifference compareOnRoad(const QStringList& tables, const std::map<QString, QStringList>& columnsOf,
                               const QSet<QString>& indexes, const QString& version, bool binder, schema::Road road)
{
    SchemaDifference difference;
    QSet<QString> expectedTables;
    for (const schema::TableDef* table : schema::tablesAt(version, binder, road)) {
        const QString key = table->name.toLower();
        expectedTables.insert(key);
        const auto actual = columnsOf.find(key);
        // A missing table is listed once and its columns are not checked, so it counts once in
        // size.
        if (actual == columnsOf.end()) {
            difference.missingTables << table->name;
            continue;
        }
        QSet<QString> expectedColumns;
        for (const schema::ColumnDef* column : schema::columnsAt(*table, version, binder, road)) {
            const QString name = schema::nameAt(*column, version, binder, road);
            expectedColumns.insert(name.toLower());
            // Names are compared ignoring case; missing ones are reported as the catalogue spells
            // them, extra ones as the database does.
            if (!actual->second.contains(name, Qt::CaseInsensitive))
                difference.missingColumns << table->name + u'.' + name;
        }
        for (const QString& name : actual->second)
            if (!expectedColumns.contains(name.toLower()))
                difference.extraColumns << table->name + u'.' + name;
    }
    // The history table is not counted as extra; its columns get their own check below.
    for (const QString& table : tables)
        if (!expectedTables.contains(table.toLower()) && !history::isHistoryTable(table))
            difference.extraTables << table;
    // The history velodrix-db keeps is part of the shape where it is there.
    if (const auto actual = columnsOf.find(history::kTable.toLower()); actual != columnsOf.end()) {
        // Checked only when the table exists, so a database without history is not reported as
        // missing it.
        const QStringList expected = history::columns();
        for (const QString& name : expected)
            if (!actual->second.contains(name, Qt::CaseInsensitive))
                difference.missingColumns << history::kTable + u'.' + name;
        for (const QString& name : actual->second)
            if (!expected.contains(name, Qt::CaseInsensitive))
                difference.extraColumns << history::kTable + u'.' + name;
    }

    QSet<QString> expectedIndexes;
    for (const schema::IndexDef* index : schema::indexesAt(version, binder, road)) {
        const QString key = (index->table + u'.' + index->name).toLower();
        expectedIndexes.insert(key);
        if (!indexes.contains(key))
            difference.missingIndexes << index->table + u'.' + index->name;
    }
    // Keys here are already lower-cased, so they compare directly; section 0 gives the table part,
    // e.g. "tblx.ixa" gives "tblx".
    for (const QString& index : indexes) {
        // Indexes of tables that are extra anyway are not listed twice.
        if (!expectedIndexes.contains(index) && expectedTables.contains(index.section(u'.', 0, 0)))
            difference.extraIndexes << index;
    }
    // QSet has no defined order, so without sorting the listing could vary from run to run.
    difference.extraIndexes.sort();
    return difference;
}

}  // namespace

bool SchemaDifference::isEmpty() const
{
    return size() == 0;
}

int SchemaDifference::size() const
{
    return int(missingTables.size() + extraTables.size() + missingColumns.size() + extraColumns.size() +
               missingIndexes.size() + extraIndexes.size());
}

namespace {

// Each list of differences with its label in text and its key in JSON.
struct Kind {
    const char* label;
    const char* key;
    QStringList SchemaDifference::*list;
};
constexpr Kind kKinds[] = {
    {"missing table", "missingTables", &SchemaDifference::missingTables},
    {"extra table", "extraTables", &SchemaDifference::extraTables},
    {"missing column", "missingColumns", &SchemaDifference::missingColumns},
    {"extra column", "extraColumns", &SchemaDifference::extraColumns},
    {"missing index", "missingIndexes", &SchemaDifference::missingIndexes},
    {"extra index", "extraIndexes", &SchemaDifference::extraIndexes},
};

}  // namespace

QStringList SchemaDifference::lines() const
{
    QStringList all;
    // Labels are padded to 15 characters so items line up: "missing table" (13) gets two blanks,
    // "extra column" (12) three.
    for (const Kind& kind : kKinds)
        for (const QString& item : this->*kind.list)
            all << QString::fromLatin1(kind.label).leftJustified(15) + item;
    return all;
}

QJsonObject SchemaDifference::toJson() const
{
    QJsonObject object;
    // All six keys are written even for empty lists, so a reader always finds every array.
    for (const Kind& kind : kKinds)
        object.insert(QString::fromLatin1(kind.key), QJsonArray::fromStringList(this->*kind.list));
    return object;
}

SchemaDifference differenceAtRecordedVersion(platform::db::Connection& db)
{
    const DatabaseFacts facts = readFacts(db);
    // No settings table or an unknown version gives an empty difference, which isEmpty reports as
    // a match.
    if (!facts.hasSettingsTable || !isKnownVersion(facts.version))
        return {};
    return compareWithCatalogue(db, facts.dialect, facts.tables, facts.version, facts.binder);
}

SchemaDifference compareWithCatalogue(platform::db::Connection& db, schema::Dialect dialect, const QStringList& tables,
                                      const QString& version, bool binder)
{
    const std::shared_ptr<platform::db::Session> session = db.session();
    std::map<QString, QStringList> columnsOf;
    // Keyed lower-cased to match compareOnRoad's lookups; the column names keep the database's
    // spelling.
    for (const QString& table : tables)
        columnsOf[table.toLower()] = actualColumns(*session, table);
    const QSet<QString> indexes = actualIndexes(*session, dialect);

    const SchemaDifference created = compareOnRoad(tables, columnsOf, indexes, version, binder, schema::Road::Created);
    if (dialect != schema::Dialect::Access)
        return created;
    const SchemaDifference delivered =
        compareOnRoad(tables, columnsOf, indexes, version, binder, schema::Road::AccessFile);
    // Example: 5 differences by the created road and 0 by the delivered one pick the delivered
    // one; on a tie the created road wins.
    return delivered.size() < created.size() ? delivered : created;
}

}  // namespace admin
