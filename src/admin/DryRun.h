#pragma once

#include "admin/DatabaseName.h"
#include "admin/UpgradePlan.h"

#include <QStringList>

#include <vector>

namespace platform::db {
class Connection;
}

namespace admin {

struct DryRunStep {
    QString from;
    QString to;
    QStringList statements;  // every statement text the step sends, in order
};

struct DryRunResult {
    QString version;  // the recorded version it started from
    std::vector<DryRunStep> steps;
    QStringList errors;  // what the engine reported
};

// Runs the upgrade engine against a connection that cannot change the
// database and keeps every statement it sends. A local file is upgraded as a
// temporary copy (so each step sees what the steps before it made, and the
// file itself is only read); a server is reached through a recording session
// that answers queries from the real database and sends nothing else.
// `db` is the open real database. Throws DbError.
DryRunResult dryRunUpgrade(const DatabaseName& name, platform::db::Connection& db);

}  // namespace admin
