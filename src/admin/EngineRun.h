#pragma once

#include "admin/Command.h"
#include "admin/UpgradePlan.h"

#include <QStringList>

#include <vector>

namespace platform::db {
class Connection;
}

namespace admin {

struct UpgradeOutcome {
    QStringList versionsWritten;  // in order, one per step the engine took
    QStringList errors;           // what the engine reported ("Error in ...: ...")
};

// Runs the upgrade engine on `db` with progress on the error stream: a bar on
// a terminal, one line per step otherwise. `plan` gives the bar its length.
UpgradeOutcome runUpgradeEngine(platform::db::Connection& db, const std::vector<PlannedStep>& plan, Context& context);

}  // namespace admin
