/*
 * Runs the schema upgrade engine once and turns its callbacks into a progress bar, per-step
 * records and an outcome. The engine reports in three ways: status texts through the installed
 * AdminUserInterface, row counts through the rows-done callback, and each written version through
 * the version-written callback. Each written version closes the current step's record and opens
 * the next. A step's errors are the interface messages collected since that step began. The run
 * ends when the engine returns, when a step record fails, or when the stop version is reached; the
 * last two throw EndOfRun out of the callback.
 */
#include "admin/EngineRun.h"

#include "admin/AdminUserInterface.h"
#include "admin/ProgressDisplay.h"
#include "platform/db/DbError.h"
#include "schema/clsUpdateDb.h"

#include <QElapsedTimer>

#include <algorithm>

namespace admin {
namespace {

// Thrown through the engine, past its own handler (which catches database
// errors only), to end a run between two steps.
struct EndOfRun {
    QString reason;  // empty: the chosen version was reached
};

}  // namespace

UpgradeOutcome runUpgradeEngine(platform::db::Connection& db, const std::vector<PlannedStep>& plan, Context& context,
                                const EngineOptions& options)
{
    UpgradeOutcome outcome;
    ProgressDisplay progress(context.streams, double(plan.size()));
    AdminUserInterface ui(context.streams.err);
    // The steps' busy texts ("caption: text") beside the bar, with the step they belong to.
    ui.setStatusListener([&](const QString& line) {
        // The number of versions written so far is the index of the step now running: after two
        // versions, plan[2] labels the text. Past the plan's end no label is shown, and only the
        // part after the engine line's last ": " is kept.
        const qsizetype done = outcome.versionsWritten.size();
        const QString step = done < qsizetype(plan.size()) ? plan[done].to + QStringLiteral(": ") : QString();
        progress.update(double(done), step + line.section(QStringLiteral(": "), -1));
    });
    // Installed for the whole run, so the engine's messages collect in ui, where each step's
    // errors are later cut out.
    const platform::ui::ScopedUserInterface installed(ui);
    // A long step (a GUID fill, a column copy) moves the bar within the step.
    auto rowsDone = [&](const clsUpdateDb::RowsDone& rows) {
        const qsizetype done = outcome.versionsWritten.size();
        const QString step = done < qsizetype(plan.size()) ? plan[done].to + QStringLiteral(": ") : QString();
        // Example: step index 2 with 50 of 200 rows puts the bar at 2.25. A total of 0 adds
        // nothing, and a done count above the total is capped at 1 and also shown as the total.
        const double part = rows.total > 0 ? std::min(1.0, double(rows.done) / double(rows.total)) : 0.0;
        progress.update(double(done) + part, step + QStringLiteral("%1, %2 of %3 rows")
                                                        .arg(rows.table)
                                                        .arg(rows.done)
                                                        .arg(std::max(rows.total, rows.done)));
    };

    QElapsedTimer clock;
    QDateTime started;
    qsizetype errorsBefore = 0;
    auto beginStep = [&] {
        clock.start();
        started = QDateTime::currentDateTimeUtc();
        // Marks where this step's messages begin in the interface's list; endStep takes only the
        // messages after this point.
        errorsBefore = ui.messages().size();
    };
    auto endStep = [&](const QString& from, const QString& to, bool reached) {
        StepRecord record{from, to, started, clock.elapsed(), ui.messages().mid(errorsBefore), reached};
        outcome.steps.push_back(record);
        if (options.stepEnded)
            options.stepEnded(record);
    };

    clsUpdateDb engine;
    engine.setDbConnection(&db);
    engine.setRowsDone(rowsDone);
    engine.setVersionWritten([&](const QString& version) {
        outcome.versionsWritten << version;
        const qsizetype done = outcome.versionsWritten.size();
        // The plan entry is read only while the written count lies within the plan; a version
        // written beyond it gets "?" as its origin.
        const bool onlyVersion = done <= qsizetype(plan.size()) && plan[done - 1].recordsVersionOnly;
        const QString from = done <= qsizetype(plan.size()) ? plan[done - 1].from : QStringLiteral("?");
        progress.stepLine(double(done), QStringLiteral("step %1/%2 done: %3 -> %4%5")
                                            .arg(done)
                                            .arg(plan.size())
                                            .arg(from, version, onlyVersion ? QStringLiteral(" (version only)") : QString()));
        // A DbError thrown by stepEnded becomes EndOfRun, so it gets past the engine's handler and
        // still ends up in stoppedBy.
        try {
            endStep(from, version, true);
        } catch (const platform::db::DbError& error) {
            throw EndOfRun{error.description()};
        }
        // Checked after the record is written, so the stop version's own step is recorded; the
        // empty reason leaves stoppedBy empty.
        if (!options.stopAt.isEmpty() && version.compare(options.stopAt, Qt::CaseInsensitive) == 0)
            throw EndOfRun{};
        beginStep();
    });
    progress.update(0, QStringLiteral("starting"));
    beginStep();
    try {
        engine.fncUpdateDb();
        // A step that began and wrote no version: the engine stopped in it.
        const qsizetype done = outcome.versionsWritten.size();
        // The step is recorded only if messages arrived since it began, so a clean return adds no
        // partial record.
        if (done < qsizetype(plan.size()) && ui.messages().size() > errorsBefore)
            endStep(plan[done].from, plan[done].to, false);
    } catch (const EndOfRun& end) {
        outcome.stoppedBy = end.reason;
    } catch (const platform::db::DbError& error) {
        outcome.stoppedBy = error.description();
    }
    progress.finish();
    outcome.errors = ui.messages();
    return outcome;
}

}  // namespace admin
