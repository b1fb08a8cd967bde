/*
 * Reports a database's engine, recorded version, binders, pending upgrade steps, history and
 * shape, and maps what it finds to one of four states whose exit status a script can test. The
 * facts are read once, and the shape is compared only for a known version. Output is either one
 * JSON object or aligned text lines; both paths return the same state's status.
 */
#include "admin/StatusCommand.h"

#include "admin/DatabaseFacts.h"
#include "admin/ExitCode.h"
#include "admin/SchemaDifference.h"
#include "admin/UpgradeHistory.h"
#include "admin/UpgradePlan.h"

#include <QJsonArray>

namespace admin {
namespace {

// What a script learns from the exit status, and the JSON's "state".
struct State {
    const char* word;
    int status;
};
// Damaged and unknown share kFailed as exit status; only the JSON word tells them apart.
constexpr State kCurrent{"current", exitcode::kSuccess};
constexpr State kBehind{"behind", exitcode::kBehind};
constexpr State kDamaged{"damaged", exitcode::kFailed};
constexpr State kUnknown{"unknown", exitcode::kFailed};

}  // namespace

QString StatusCommand::description() const
{
    return QStringLiteral("Show a database's engine, schema version and pending upgrade steps.");
}

QString StatusCommand::details() const
{
    return QStringLiteral(
        "Reads the database without changing it and shows: the engine; the schema\n"
        "version it records; whether it holds binders (tblDossierTypes); each upgrade\n"
        "step that 'velodrix-db upgrade' would take, as \"pending\", or \"version only\"\n"
        "for a step that only records its version on a database without binders;\n"
        "whether velodrix-db keeps a history in it; and how its tables, columns and\n"
        "indexes differ from the shape of its version (the history table included).\n"
        "\n"
        "The exit status tells the cases apart: 0 current (the newest version, in\n"
        "its shape); 3 behind (upgrade steps pending, in the shape of its version);\n"
        "1 damaged or unknown (a shape that differs, a version this program does not\n"
        "know, no application schema, or a database that cannot be read). The JSON\n"
        "result names the case in \"state\": current, behind, damaged or unknown.");
}

int StatusCommand::executeWithDatabase(const QCommandLineParser& parser, const QStringList&, const DatabaseName& name,
                                       platform::db::Connection& db, Context& context)
{
    const DatabaseFacts facts = readFacts(db);
    // Known needs both a settings table and a version the catalogue knows.
    const bool known = facts.hasSettingsTable && isKnownVersion(facts.version);
    // Steps are planned even for an unknown version; they are listed then but do not decide the
    // state.
    const std::vector<PlannedStep> steps = plannedSteps(facts.version, facts.binder);
    const bool history = history::isPresent(facts.tables);
    SchemaDifference difference;
    if (known)
        difference = compareWithCatalogue(db, facts.dialect, facts.tables, facts.version, facts.binder);
    // Unknown comes before damaged before behind, so a database both behind and in a different
    // shape reports damaged (1), not behind (3).
    const State state = !known                ? kUnknown
                        : !difference.isEmpty() ? kDamaged
                        : !steps.empty()        ? kBehind
                                                : kCurrent;

    if (parser.isSet(QStringLiteral("json"))) {
        QJsonObject object{{QStringLiteral("database"), name.display()},
                           {QStringLiteral("engine"), facts.engineText()},
                           {QStringLiteral("dbms"), facts.dbmsName},
                           {QStringLiteral("schema"), facts.hasSettingsTable},
                           {QStringLiteral("binder"), facts.binder},
                           {QStringLiteral("history"), history},
                           {QStringLiteral("state"), QString::fromLatin1(state.word)}};
        // Null without a settings table, apart from an empty recorded version, which the text
        // shows as "(empty)".
        object.insert(QStringLiteral("version"), facts.hasSettingsTable ? QJsonValue(facts.version) : QJsonValue());
        object.insert(QStringLiteral("knownVersion"), known);
        QJsonArray pending;
        for (const PlannedStep& step : steps)
            pending.append(QJsonObject{{QStringLiteral("from"), step.from},
                                       {QStringLiteral("to"), step.to},
                                       {QStringLiteral("state"), step.recordsVersionOnly ? QStringLiteral("version only")
                                                                                         : QStringLiteral("pending")}});
        object.insert(QStringLiteral("pendingSteps"), pending);
        // For an unknown version nothing was compared, so every array is empty.
        object.insert(QStringLiteral("differences"), difference.toJson());
        writeJson(context, object);
        return state.status;
    }

    QTextStream& out = context.streams.out;
    out << "Database:        " << name.display() << '\n';
    out << "Engine:          " << facts.engineText() << '\n';
    // Without a settings table there is no version, binders or steps to show.
    if (!facts.hasSettingsTable) {
        out << "Schema version:  none (no tblSettings: not an application database yet)\n";
        out.flush();
        return state.status;
    }
    out << "Schema version:  " << (facts.version.isEmpty() ? QStringLiteral("(empty)") : facts.version);
    if (!known)
        out << " (unknown to this program: an upgrade leaves it alone)";
    out << '\n';
    out << "Binders:         " << (facts.binder ? "yes" : "no (no tblDossierTypes)") << '\n';
    if (steps.empty()) {
        out << "Upgrade steps:   none pending\n";
    } else {
        // The last step's target is the newest version the plan reaches.
        out << "Upgrade steps:   " << steps.size() << " pending, to " << steps.back().to << '\n';
        // Versions are padded to six characters so the arrows line up.
        for (const PlannedStep& step : steps)
            out << "  " << step.from.leftJustified(6) << " -> " << step.to.leftJustified(6) << "  "
                << (step.recordsVersionOnly ? "version only" : "pending") << '\n';
    }
    out << "History:         "
        << (history ? QStringLiteral("kept (velodrix-db history)") : QStringLiteral("none recorded")) << '\n';
    // No shape line for an unknown version, since none was compared.
    if (!known) {
        out.flush();
        return state.status;
    }
    if (difference.isEmpty()) {
        out << "Shape:           as version " << facts.version << " should be\n";
    } else {
        out << "Shape:           " << difference.size() << " difference(s) from version " << facts.version << '\n';
        for (const QString& line : difference.lines())
            out << "  " << line << '\n';
    }
    out.flush();
    return state.status;
}

}  // namespace admin
