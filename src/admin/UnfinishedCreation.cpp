#include "admin/UnfinishedCreation.h"

#include "admin/SchemaDifference.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/ui/UserInterface.h"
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
    if (!anyThere)
        return std::nullopt;
    const SchemaDifference difference = compareWithCatalogue(db, facts.dialect, facts.tables, kCreatedVersion, true);
    if (!difference.missingColumns.isEmpty() || !difference.extraColumns.isEmpty())
        return std::nullopt;
    return UnfinishedCreation{difference.missingTables, difference.missingIndexes};
}

bool finishCreation(platform::db::Connection& db, const UnfinishedCreation& unfinished)
{
    // The creation's own statements, in its order, for what is missing.
    QStringList statements;
    const QStringList tableStatements = modDataBase::createTableStatements(true);
    const auto tables = schema::tablesAt(kCreatedVersion);
    for (std::size_t i = 0; i < tables.size(); ++i)
        if (unfinished.tables.contains(tables[i]->name, Qt::CaseInsensitive))
            statements << tableStatements.at(int(i));
    const QStringList indexStatements = modDataBase::createIndexStatements();
    const auto indexes = schema::indexesAt(kCreatedVersion);
    for (std::size_t i = 0; i < indexes.size(); ++i)
        if (unfinished.indexes.contains(indexes[i]->table + u'.' + indexes[i]->name, Qt::CaseInsensitive))
            statements << indexStatements.at(int(i));

    int failed = 0;
    for (const QString& statement : statements) {
        try {
            db.execute(statement);
        } catch (const platform::db::DbError& error) {
            ++failed;
            platform::ui::current().msgBox(error.description(), platform::ui::style::kOkOnly);
        }
    }
    if (failed > 0)
        return false;
    clsSettings settings;
    settings.setDbConnection(&db);
    if (settings.SetSetting(QStringLiteral("Build"), QStringLiteral("DbVersion"), kCreatedVersion))
        return true;
    platform::ui::current().msgBox(QStringLiteral("Het versienummer kon niet worden opgeslagen.") +
                                       (settings.refusal().isEmpty() ? QString()
                                                                     : QStringLiteral(" (") + settings.refusal() + u')'),
                                   platform::ui::style::kOkOnly);
    return false;
}

}  // namespace admin
