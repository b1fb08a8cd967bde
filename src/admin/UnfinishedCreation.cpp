/*
 * Recognises a MySQL database whose schema creation stopped part-way, and finishes it.
 * findUnfinishedCreation first checks the facts, then that every created table present holds no
 * rows, then compares the shape with the catalogue. finishCreation runs only the statements for
 * what is missing, and records the version only when none of them failed.
 */
#include "admin/UnfinishedCreation.h"

#include "admin/SchemaDifference.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "schema/SchemaVersion.h"
#include "schema/modDataBase.h"
#include "settings/clsSettings.h"

namespace admin {
namespace {

const QString kCreatedVersion = QString::fromUtf16(schema::kCreatedVersion);

bool isEmpty(platform::db::Connection& db, const QString& table)
{
    const platform::db::ResultTable count = db.session()->run(QStringLiteral("select count(*) from ") + table);
    return count.rows.at(0).at(0).toLongLong() == 0;
}

}  // namespace

std::optional<UnfinishedCreation> findUnfinishedCreation(platform::db::Connection& db, const DatabaseFacts& facts)
{
    // Only MySQL qualifies. A settings table that records any version but "0" means the creation
    // got as far as recording one.
    if (facts.dialect != schema::Dialect::MySql || (facts.hasSettingsTable && facts.version != u"0"))
        return std::nullopt;
    bool anyThere = false;
    for (const schema::TableDef* table : schema::tablesAt(kCreatedVersion)) {
        if (!facts.tables.contains(table->name, Qt::CaseInsensitive))
            continue;
        // Rows are what a user or an import put there: not a creation's leftovers.
        if (!isEmpty(db, table->name))
            return std::nullopt;
        anyThere = true;
    }
    // None of the created tables is present, so this is an empty database and not a cut-off
    // creation.
    if (!anyThere)
        return std::nullopt;
    const SchemaDifference difference = compareWithCatalogue(db, facts.dialect, facts.tables, kCreatedVersion, true);
    // A missing or extra column means the tables are not of the created shape, so they are left
    // alone.
    if (!difference.missingColumns.isEmpty() || !difference.extraColumns.isEmpty())
        return std::nullopt;
    return UnfinishedCreation{difference.missingTables, difference.missingIndexes};
}

bool finishCreation(platform::db::Connection& db, const UnfinishedCreation& unfinished)
{
    modDataBase::CreateDbReport outcome;
    modDataBase::executeEach(db, modDataBase::createStatementsFor(true, unfinished.tables, unfinished.indexes),
                             outcome);
    if (outcome.failedStatements == 0) {
        clsSettings settings;
        settings.setDbConnection(&db);
        modDataBase::recordCreatedVersion(settings, outcome);
    }
    return outcome.failedStatements == 0;
}

}  // namespace admin
