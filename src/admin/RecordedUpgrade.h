#pragma once

#include "admin/EngineRun.h"
#include "admin/SchemaDifference.h"
#include "admin/UpgradeHistory.h"

namespace admin {

// An upgrade run of velodrix-db: each step recorded in the history, and the
// result judged by the shape it reached, not only by the engine's word (the
// engine skips a failing statement without a word, as it must).
struct RecordedUpgrade {
    UpgradeOutcome outcome;
    QString reached;  // the version recorded afterwards
    SchemaDifference difference;  // of the shape reached from that version's

    // Why the run failed, one line; empty when it reached `target` without a
    // reported error and in the shape of that version.
    QString failure(const QString& target) const;
};

// Makes the history table when it is missing (throws DbError when it cannot:
// nothing has run then), runs `plan` up to `target` recording each step with
// `recorder`, and judges the result.
RecordedUpgrade runRecordedUpgrade(platform::db::Connection& db, schema::Dialect dialect,
                                   const std::vector<PlannedStep>& plan, const QString& target,
                                   history::Recorder& recorder, Context& context);

// The plan cut after `target`; the whole plan when `target` is empty.
std::vector<PlannedStep> planUpTo(std::vector<PlannedStep> plan, const QString& target);

}  // namespace admin
