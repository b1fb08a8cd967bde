/*
 * Answers, from the engine's version chain, which steps a stored version goes through and whether
 * the engine knows a version. Both trim and lower-case the version before comparing it with the
 * chain's stored texts.
 */
#include "admin/UpgradePlan.h"

#include "schema/SchemaVersion.h"
#include "schema/clsUpdateDb.h"

#include <algorithm>

namespace admin {

std::vector<PlannedStep> plannedSteps(const QString& version, bool binder)
{
    QString stored = version.trimmed().toLower();
    std::vector<PlannedStep> steps;
    // One pass in chain order, each match moving stored to the version it reports: from a, with
    // a→b and b→c, it gives two steps.
    for (const clsUpdateDb::ChainStep& step : clsUpdateDb::versionChain()) {
        if (step.stored != stored)
            continue;
        steps.push_back({step.stored, step.reports, !binder && !step.runsWithoutBinders});
        stored = step.reports;
    }
    return steps;
}

bool isKnownVersion(const QString& version)
{
    const QString stored = version.trimmed().toLower();
    // The newest version starts no chain step, so it is checked on its own.
    if (stored == QStringView(schema::kCurrentVersion))
        return true;
    const auto chain = clsUpdateDb::versionChain();
    return std::any_of(chain.begin(), chain.end(), [&](const auto& step) { return step.stored == stored; });
}

}  // namespace admin
