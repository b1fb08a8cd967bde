/*
 * Helpers for schema-upgrade tests. runUpgrade runs clsUpdateDb's fncUpdateDb on a connection,
 * recording each version it writes and optionally ending the run by throwing RunCut after a chosen
 * version. storedVersion reads back the recorded DbVersion setting.
 */
#include "support/UpgradeRun.h"

#include "schema/clsUpdateDb.h"
#include "settings/clsSettings.h"
#include "support/AccessBaseFile.h"

namespace testsupport {

UpgradeOutcome runUpgrade(platform::db::Connection& db, const std::optional<QString>& stopAt)
{
    UpgradeOutcome outcome;
    clsUpdateDb engine;
    engine.setDbConnection(&db);
    // The callback runs after each version is written. Throwing RunCut unwinds out of fncUpdateDb,
    // so writes made after that version do not happen.
    engine.setVersionWritten([&](const QString& version) {
        outcome.versionsWritten << version;
        if (stopAt && version == *stopAt)
            throw RunCut{};
    });
    try {
        outcome.result = engine.fncUpdateDb();
    } catch (const RunCut&) {
        outcome.cut = true;
    }
    return outcome;
}

QString storedVersion(platform::db::Connection& db)
{
    clsSettings settings;
    settings.setDbConnection(&db);
    QString value;
    // When GetSetting reports that no row exists, the text "none" is returned instead.
    return settings.GetSetting("Build", "DbVersion", value, true) ? value : QStringLiteral("none");
}

void makeAccessBaseDatabase(platform::db::Connection& db, bool binder)
{
    createAccessBaseTables(db, binder);
    fillAccessBaseRows(db);
}

}  // namespace testsupport
