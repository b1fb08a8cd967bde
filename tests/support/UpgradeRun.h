#pragma once

#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

// Thrown by a run told to stop at a step boundary: it stands for the program
// ending there (the exception is nothing the engine handles).
struct RunCut {};

// One fncUpdateDb run on a connection, with the versions it wrote in order.
// With `stopAt` the run ends right after that version has been written.
struct UpgradeOutcome {
    long result = 0;
    QStringList versionsWritten;
    bool cut = false;
};
UpgradeOutcome runUpgrade(platform::db::Connection& db, const std::optional<QString>& stopAt = std::nullopt);

// The stored "Build"/"DbVersion", or "none" when there is no such row.
QString storedVersion(platform::db::Connection& db);

// An Access base file (version "0") with rows, binder or not.
void makeAccessBaseDatabase(platform::db::Connection& db, bool binder);

}  // namespace testsupport
