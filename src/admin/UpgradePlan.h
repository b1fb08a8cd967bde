#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace admin {

struct PlannedStep {
    QString from;
    QString to;
    // A step that leaves a database without binders alone: the engine only
    // records its version there.
    bool recordsVersionOnly = false;
};

// The steps the upgrade engine takes from `version` (as stored; blanks and
// letter case do not matter) on a database with or without binders. Empty at
// the newest version and for a version the engine does not know.
std::vector<PlannedStep> plannedSteps(const QString& version, bool binder);

// Whether the engine knows `version` (the newest one included).
bool isKnownVersion(const QString& version);

}  // namespace admin
