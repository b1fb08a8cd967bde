#include "admin/StatusCommand.h"

#include "admin/DatabaseFacts.h"
#include "admin/ExitCode.h"
#include "admin/SchemaDifference.h"
#include "admin/UpgradePlan.h"

#include <QJsonArray>

namespace admin {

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
        "for a step that only records its version on a database without binders; and\n"
        "how its tables, columns and indexes differ from the shape of its version.");
}

int StatusCommand::executeWithDatabase(const QCommandLineParser& parser, const QStringList&, const DatabaseName& name,
                                       platform::db::Connection& db, Context& context)
{
    const DatabaseFacts facts = readFacts(db);
    const bool known = facts.hasSettingsTable && isKnownVersion(facts.version);
    const std::vector<PlannedStep> steps = plannedSteps(facts.version, facts.binder);
    SchemaDifference difference;
    if (known)
        difference = compareWithCatalogue(db, facts.dialect, facts.tables, facts.version, facts.binder);

    if (parser.isSet(QStringLiteral("json"))) {
        QJsonObject object{{QStringLiteral("database"), name.display()},
                           {QStringLiteral("engine"), facts.engineText()},
                           {QStringLiteral("dbms"), facts.dbmsName},
                           {QStringLiteral("schema"), facts.hasSettingsTable},
                           {QStringLiteral("binder"), facts.binder}};
        object.insert(QStringLiteral("version"), facts.hasSettingsTable ? QJsonValue(facts.version) : QJsonValue());
        object.insert(QStringLiteral("knownVersion"), known);
        QJsonArray pending;
        for (const PlannedStep& step : steps)
            pending.append(QJsonObject{{QStringLiteral("from"), step.from},
                                       {QStringLiteral("to"), step.to},
                                       {QStringLiteral("state"), step.recordsVersionOnly ? QStringLiteral("version only")
                                                                                         : QStringLiteral("pending")}});
        object.insert(QStringLiteral("pendingSteps"), pending);
        QJsonObject differences;
        const std::pair<const char*, const QStringList*> lists[] = {
            {"missingTables", &difference.missingTables},   {"extraTables", &difference.extraTables},
            {"missingColumns", &difference.missingColumns}, {"extraColumns", &difference.extraColumns},
            {"missingIndexes", &difference.missingIndexes}, {"extraIndexes", &difference.extraIndexes}};
        for (const auto& [key, list] : lists)
            differences.insert(QString::fromLatin1(key), QJsonArray::fromStringList(*list));
        object.insert(QStringLiteral("differences"), differences);
        writeJson(context, object);
        return exitcode::kSuccess;
    }

    QTextStream& out = context.streams.out;
    out << "Database:        " << name.display() << '\n';
    out << "Engine:          " << facts.engineText() << '\n';
    if (!facts.hasSettingsTable) {
        out << "Schema version:  none (no tblSettings: not an application database yet)\n";
        out.flush();
        return exitcode::kSuccess;
    }
    out << "Schema version:  " << (facts.version.isEmpty() ? QStringLiteral("(empty)") : facts.version);
    if (!known)
        out << " (unknown to this program: an upgrade leaves it alone)";
    out << '\n';
    out << "Binders:         " << (facts.binder ? "yes" : "no (no tblDossierTypes)") << '\n';
    if (steps.empty()) {
        out << "Upgrade steps:   none pending\n";
    } else {
        out << "Upgrade steps:   " << steps.size() << " pending, to " << steps.back().to << '\n';
        for (const PlannedStep& step : steps)
            out << "  " << step.from.leftJustified(6) << " -> " << step.to.leftJustified(6) << "  "
                << (step.recordsVersionOnly ? "version only" : "pending") << '\n';
    }
    if (!known) {
        out.flush();
        return exitcode::kSuccess;
    }
    if (difference.isEmpty()) {
        out << "Shape:           as version " << facts.version << " should be\n";
    } else {
        out << "Shape:           " << difference.size() << " difference(s) from version " << facts.version << '\n';
        const std::pair<const char*, const QStringList*> lists[] = {
            {"missing table", &difference.missingTables},   {"extra table", &difference.extraTables},
            {"missing column", &difference.missingColumns}, {"extra column", &difference.extraColumns},
            {"missing index", &difference.missingIndexes},  {"extra index", &difference.extraIndexes}};
        for (const auto& [label, list] : lists)
            for (const QString& item : *list)
                out << "  " << QString::fromLatin1(label).leftJustified(15) << item << '\n';
    }
    out.flush();
    return exitcode::kSuccess;
}

}  // namespace admin
