#include "admin/EngineRun.h"

#include "admin/AdminUserInterface.h"
#include "admin/ProgressDisplay.h"
#include "schema/clsUpdateDb.h"

namespace admin {

UpgradeOutcome runUpgradeEngine(platform::db::Connection& db, const std::vector<PlannedStep>& plan, Context& context)
{
    UpgradeOutcome outcome;
    ProgressDisplay progress(context.streams, double(plan.size()));
    AdminUserInterface ui(context.streams.err);
    // The steps' busy texts ("caption: text") beside the bar, with the step they belong to.
    ui.setStatusListener([&](const QString& line) {
        const qsizetype done = outcome.versionsWritten.size();
        const QString step = done < qsizetype(plan.size()) ? plan[done].to + QStringLiteral(": ") : QString();
        progress.update(double(done), step + line.section(QStringLiteral(": "), -1));
    });
    const platform::ui::ScopedUserInterface installed(ui);

    clsUpdateDb engine;
    engine.setDbConnection(&db);
    engine.setVersionWritten([&](const QString& version) {
        outcome.versionsWritten << version;
        const qsizetype done = outcome.versionsWritten.size();
        const bool onlyVersion = done <= qsizetype(plan.size()) && plan[done - 1].recordsVersionOnly;
        const QString from = done <= qsizetype(plan.size()) ? plan[done - 1].from : QStringLiteral("?");
        progress.stepLine(double(done), QStringLiteral("step %1/%2 done: %3 -> %4%5")
                                            .arg(done)
                                            .arg(plan.size())
                                            .arg(from, version, onlyVersion ? QStringLiteral(" (version only)") : QString()));
    });
    progress.update(0, QStringLiteral("starting"));
    engine.fncUpdateDb();
    progress.finish();
    outcome.errors = ui.messages();
    return outcome;
}

}  // namespace admin
