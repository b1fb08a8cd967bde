#pragma once

#include "admin/Command.h"
#include "admin/UpgradePlan.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <vector>

namespace platform::db {
class Connection;
}

namespace admin {

// One step as the engine took it.
struct StepRecord {
    QString from;
    QString to;
    QDateTime started;  // UTC
    qint64 milliseconds = 0;
    QStringList errors;  // what the engine reported while the step ran
    bool reached = false;  // its version was written
};

struct UpgradeOutcome {
    QStringList versionsWritten;  // in order, one per step the engine took
    QStringList errors;           // what the engine reported ("Error in ...: ...")
    std::vector<StepRecord> steps;  // the steps taken, and the one that did not end, if any
    QString stoppedBy;  // why the run was ended from outside the engine (a step's record failed)
};

struct EngineOptions {
    // The version after which no further step runs (empty: the newest).
    QString stopAt;
    // Called after each step ends (and for a step the run left unfinished);
    // what it throws as DbError ends the run (UpgradeOutcome::stoppedBy).
    std::function<void(const StepRecord&)> stepEnded;
};

// Runs the upgrade engine on `db` with progress on the error stream: a bar on
// a terminal, one line per step otherwise. `plan` gives the bar its length.
UpgradeOutcome runUpgradeEngine(platform::db::Connection& db, const std::vector<PlannedStep>& plan, Context& context,
                                const EngineOptions& options = {});

}  // namespace admin
