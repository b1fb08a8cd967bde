#include "admin/UpgradeCommand.h"

#include "admin/DatabaseFacts.h"
#include "admin/DryRun.h"
#include "admin/EngineRun.h"
#include "admin/ExitCode.h"
#include "admin/UpgradeLock.h"
#include "admin/UpgradePlan.h"
#include "platform/db/localfile/LocalFileBackup.h"
#include "schema/SchemaVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <optional>

namespace admin {

QString UpgradeCommand::description() const
{
    return QStringLiteral("Upgrade a database to schema version %1.").arg(QString::fromUtf16(schema::kCurrentVersion));
}

QString UpgradeCommand::details() const
{
    return QStringLiteral(
               "Runs every pending upgrade step, one version at a time, and reports the\n"
               "steps it took. A database already at %1 is left as it is.\n"
               "\n"
               "A local database file is first copied beside itself with the version it\n"
               "had in the name (NAME-VERSION-backup.EXT), a consistent copy even while\n"
               "others use the file; --no-backup leaves the copy out.\n"
               "\n"
               "Only one upgrade of a database runs at a time: a second one waits for the\n"
               "first (--wait seconds), then finds nothing left to do, or stops with\n"
               "exit status 1 when the first is still running.\n"
               "\n"
               "--dry-run lists, step by step, every statement the upgrade would send,\n"
               "and changes nothing: a local file is upgraded as a temporary copy; a\n"
               "server only answers the queries.")
        .arg(QString::fromUtf16(schema::kCurrentVersion));
}

QList<QCommandLineOption> UpgradeCommand::commandOptions() const
{
    return {
        QCommandLineOption(QStringLiteral("dry-run"), QStringLiteral("Print the statements of each step; change nothing.")),
        QCommandLineOption(QStringLiteral("no-backup"), QStringLiteral("Take no copy of a local database file first.")),
        QCommandLineOption(QStringLiteral("wait"),
                           QStringLiteral("Wait up to SECONDS for another upgrade of the database (default %1).")
                               .arg(kDefaultWaitSeconds),
                           QStringLiteral("SECONDS")),
        jsonOption(),
    };
}

QString UpgradeCommand::backupPath(const QString& path, const QString& version)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
    const QString stem = file.dir().filePath(file.completeBaseName() + u'-' + version + QStringLiteral("-backup"));
    QString candidate = stem + suffix;
    for (int number = 2; QFileInfo::exists(candidate); ++number)
        candidate = stem + u'-' + QString::number(number) + suffix;
    return candidate;
}

QString UpgradeCommand::checkArguments(const QCommandLineParser& parser, const QStringList& arguments) const
{
    if (parser.isSet(QStringLiteral("wait"))) {
        bool ok = false;
        const int seconds = parser.value(QStringLiteral("wait")).toInt(&ok);
        if (!ok || seconds < 0 || seconds > 86400 || parser.values(QStringLiteral("wait")).size() > 1)
            return QStringLiteral("--wait takes one number of seconds (0 to 86400)");
    }
    if (parser.isSet(QStringLiteral("dry-run")) && parser.isSet(QStringLiteral("no-backup")))
        return QStringLiteral("--no-backup has no meaning with --dry-run");
    return DatabaseCommand::checkArguments(parser, arguments);
}

int UpgradeCommand::dryRun(const QCommandLineParser& parser, const DatabaseName& name, platform::db::Connection& db,
                           Context& context) const
{
    const DryRunResult result = dryRunUpgrade(name, db);
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray steps;
        for (const DryRunStep& step : result.steps)
            steps.append(QJsonObject{{QStringLiteral("from"), step.from},
                                     {QStringLiteral("to"), step.to},
                                     {QStringLiteral("statements"), QJsonArray::fromStringList(step.statements)}});
        writeJson(context, QJsonObject{{QStringLiteral("database"), name.display()},
                                       {QStringLiteral("dryRun"), true},
                                       {QStringLiteral("from"), result.version},
                                       {QStringLiteral("steps"), steps},
                                       {QStringLiteral("errors"), QJsonArray::fromStringList(result.errors)}});
    } else {
        QTextStream& out = context.streams.out;
        out << "-- Dry run of the upgrade of " << name.display() << " from version " << result.version
            << "; nothing was changed.\n";
        if (result.steps.empty())
            out << "-- No step to run.\n";
        for (const DryRunStep& step : result.steps) {
            out << "\n-- Step " << step.from << " -> " << step.to << " (" << step.statements.size() << " statements)\n";
            for (const QString& statement : step.statements)
                out << statement << ";\n";
        }
        out.flush();
    }
    for (const QString& error : result.errors)
        context.streams.err << "velodrix-db upgrade: the dry run met: " << error << '\n';
    context.streams.err.flush();
    return result.errors.isEmpty() ? exitcode::kSuccess : exitcode::kFailed;
}

int UpgradeCommand::executeWithDatabase(const QCommandLineParser& parser, const QStringList&, const DatabaseName& name,
                                        platform::db::Connection& db, Context& context)
{
    const int waitSeconds = parser.isSet(QStringLiteral("wait")) ? parser.value(QStringLiteral("wait")).toInt()
                                                                  : kDefaultWaitSeconds;

    const DatabaseFacts facts = readFacts(db);
    if (!facts.hasSettingsTable)
        return failure(context, QStringLiteral("%1 holds no application schema (no tblSettings); nothing to upgrade")
                                    .arg(name.display()));
    if (parser.isSet(QStringLiteral("dry-run")))
        return dryRun(parser, name, db, context);

    std::optional<UpgradeLock> lock;
    try {
        lock.emplace(db, name, facts.dialect, waitSeconds);
    } catch (const UpgradeLock::Busy& busy) {
        return failure(context, QString::fromStdString(busy.what()));
    }

    // Read again under the lock: a run that finished meanwhile has moved it on.
    const QString version = readRecordedVersion(db);
    const std::vector<PlannedStep> plan = plannedSteps(version, facts.binder);
    const bool json = parser.isSet(QStringLiteral("json"));
    QTextStream& out = context.streams.out;
    if (!isKnownVersion(version))
        return failure(context, QStringLiteral("%1 records schema version '%2', which this program does not know; "
                                               "nothing was changed")
                                    .arg(name.display(), version));
    if (plan.empty()) {
        if (json)
            writeJson(context, QJsonObject{{QStringLiteral("database"), name.display()},
                                           {QStringLiteral("from"), version},
                                           {QStringLiteral("to"), version},
                                           {QStringLiteral("steps"), QJsonArray()}});
        else
            out << name.display() << " is at version " << version << "; no step to run.\n";
        out.flush();
        return exitcode::kSuccess;
    }

    QString backup;
    if (name.isLocalFile() && !parser.isSet(QStringLiteral("no-backup"))) {
        backup = backupPath(name.text(), version);
        platform::db::localfile::backupDatabaseFile(name.text(), backup);
    }

    const UpgradeOutcome outcome = runUpgradeEngine(db, plan, context);
    const QString reached = readRecordedVersion(db);

    if (json) {
        QJsonObject object{{QStringLiteral("database"), name.display()},
                           {QStringLiteral("from"), version},
                           {QStringLiteral("to"), reached},
                           {QStringLiteral("steps"), QJsonArray::fromStringList(outcome.versionsWritten)},
                           {QStringLiteral("errors"), QJsonArray::fromStringList(outcome.errors)}};
        object.insert(QStringLiteral("backup"), backup.isEmpty() ? QJsonValue() : QJsonValue(backup));
        writeJson(context, object);
    } else {
        out << "Upgraded " << name.display() << " from version " << version << " to " << reached << " in "
            << outcome.versionsWritten.size() << " steps: " << outcome.versionsWritten.join(QStringLiteral(", "))
            << ".\n";
        if (!backup.isEmpty())
            out << "Backup of version " << version << ": " << backup << '\n';
        out.flush();
    }
    if (reached != QStringView(schema::kCurrentVersion))
        return failure(context, QStringLiteral("the upgrade stopped at version %1").arg(reached));
    if (!outcome.errors.isEmpty())
        return failure(context, QStringLiteral("the upgrade reached %1, but reported errors (above)").arg(reached));
    return exitcode::kSuccess;
}

}  // namespace admin
