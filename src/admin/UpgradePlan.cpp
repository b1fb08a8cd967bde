#include "admin/UpgradePlan.h"

#include "schema/SchemaVersion.h"

namespace admin {
namespace {

// The upgrade engine's version chain as a reader of a database sees it: each
// stored version, and whether its step runs on a database without binders.
// It follows the chain of schema/clsUpdateDb.cpp; the admin tests run the
// engine and compare the versions it writes with this plan.
struct ChainEntry {
    const char16_t* stored;
    bool runsWithoutBinders;
};

constexpr ChainEntry kChain[] = {
    {u"0", false},     {u"1.0.1", false}, {u"1.0.2", true}, {u"1.0.3", false}, {u"1.0.4", false}, {u"1.0.5", true},
    {u"1.0.6", true},  {u"1.0.7", true},  {u"1.0.8", true}, {u"1.0.9", true},  {u"1.1.0", true},  {u"1.1.1", true},
    {u"1.1.2", true},  {u"1.1.3", true},  {u"1.1.4", true}, {u"1.1.5", true},  {u"1.1.6", true},  {u"1.1.7", true},
};
constexpr auto kChainLength = std::size(kChain);

}  // namespace

std::vector<PlannedStep> plannedSteps(const QString& version, bool binder)
{
    const QString stored = version.trimmed().toLower();
    std::vector<PlannedStep> steps;
    for (std::size_t i = 0; i < kChainLength; ++i) {
        if (steps.empty() && stored != QStringView(kChain[i].stored))
            continue;
        const QString next = i + 1 < kChainLength ? QString::fromUtf16(kChain[i + 1].stored)
                                                  : QString::fromUtf16(schema::kCurrentVersion);
        steps.push_back({QString::fromUtf16(kChain[i].stored), next, !binder && !kChain[i].runsWithoutBinders});
    }
    return steps;
}

bool isKnownVersion(const QString& version)
{
    const QString stored = version.trimmed().toLower();
    if (stored == QStringView(schema::kCurrentVersion))
        return true;
    for (const ChainEntry& entry : kChain)
        if (stored == QStringView(entry.stored))
            return true;
    return false;
}

}  // namespace admin
