/*
 * Runs an upgrade plan through the engine while each finished step goes to the history recorder,
 * then judges the run by the version the database records afterwards and by how its shape differs
 * from that version's. failure turns this judgement into one line, and planUpTo cuts a plan after
 * the first step whose target matches, ignoring case.
 */
#include "admin/RecordedUpgrade.h"

#include "admin/DatabaseFacts.h"
#include "platform/db/DbError.h"

namespace admin {

QString RecordedUpgrade::failure(const QString& target) const
{
    // The checks go from the most specific cause to the least: a stop reason, then a version short
    // of the target, then the shape, then reported errors.
    if (!outcome.stoppedBy.isEmpty())
        return QStringLiteral("the upgrade stopped at version %1: %2").arg(reached, outcome.stoppedBy);
    if (reached.compare(target, Qt::CaseInsensitive) != 0)
        return QStringLiteral("the upgrade stopped at version %1").arg(reached);
    if (!difference.isEmpty())
        return QStringLiteral("the upgrade reached %1, but the database differs from the shape of %1 in %2 place(s): %3")
            .arg(reached)
            .arg(difference.size())
            .arg(difference.lines().join(QStringLiteral("; ")).simplified());
    if (!outcome.errors.isEmpty())
        return QStringLiteral("the upgrade reached %1, but reported errors (above)").arg(reached);
    return {};
}

std::vector<PlannedStep> planUpTo(std::vector<PlannedStep> plan, const QString& target)
{
    if (target.isEmpty())
        return plan;
    for (std::size_t i = 0; i < plan.size(); ++i)
        if (plan[i].to.compare(target, Qt::CaseInsensitive) == 0) {
            plan.resize(i + 1);
            break;
        }
    return plan;
}

RecordedUpgrade runRecordedUpgrade(platform::db::Connection& db, schema::Dialect dialect,
                                   const std::vector<PlannedStep>& plan, const QString& target,
                                   history::Recorder& recorder, Context& context)
{
    history::ensureTable(db, dialect);
    EngineOptions options;
    options.stopAt = target;
    options.stepEnded = [&](const StepRecord& step) {
        // A step counts as succeeded only when it reached its version and reported no errors.
        recorder.add(step.from, step.to, step.started, step.milliseconds, step.reached && step.errors.isEmpty(),
                     step.errors);
    };
    RecordedUpgrade run;
    run.outcome = runUpgradeEngine(db, plan, context, options);
    // Read back from the database rather than taken from the engine's outcome, so failure compares
    // what is really recorded.
    run.reached = readRecordedVersion(db);
    run.difference = differenceAtRecordedVersion(db);
    return run;
}

}  // namespace admin
