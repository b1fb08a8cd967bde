/*
 * Implements the upgrade command. executeWithDatabase reads the database facts and hands off to a
 * dry run when one is asked for. Otherwise it takes the upgrade lock, reads the recorded version
 * again under it, plans the steps up to the target, backs up a local file, and runs the steps
 * while the history recorder writes each one. The outcome and any schema differences go out as
 * text or JSON. checkArguments refuses bad option combinations, and reachableVersions serves both
 * the validation of --to and the help text.
 */
#include "admin/UpgradeCommand.h"

#include "admin/DatabaseFacts.h"
#include "admin/DryRun.h"
#include "admin/ExitCode.h"
#include "admin/RecordedUpgrade.h"
#include "admin/UpgradeLock.h"
#include "admin/UpgradePlan.h"
#include "platform/db/DbError.h"
#include "platform/db/localfile/LocalFileBackup.h"
#include "schema/SchemaVersion.h"
#include "schema/clsUpdateDb.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>
#include <optional>

namespace admin {
namespace {

const QString kTo = QStringLiteral("to");

QString current()
{
    return QString::fromUtf16(schema::kCurrentVersion);
}

}  // namespace

// Appends what each step of the version chain reports, in the chain's order.
QStringList reachableVersions()
{
    QStringList versions;
    for (const clsUpdateDb::ChainStep& step : clsUpdateDb::versionChain())
        versions << step.reports;
    return versions;
}

QString UpgradeCommand::description() const
{
    return QStringLiteral("Upgrade a database to schema version %1.").arg(current());
}

QString UpgradeCommand::details() const
{
    return QStringLiteral(
               "Runs every pending upgrade step, one version at a time (up to the version\n"
               "--to names), reports the steps it took, and records each of them in the\n"
               "database's history (see 'velodrix-db history'). A database already there is\n"
               "left as it is. Afterwards the tables, columns and indexes are checked\n"
               "against the shape of the version reached: a difference is a failure (exit\n"
               "status 1), listed, as is a step that reported an error.\n"
               "\n"
               "A local database file is first copied beside itself as NAME.VERSION.bak\n"
               "(the version it had), a consistent copy even while others use the file,\n"
               "with the file's owner, group and permissions; the copy appears under its\n"
               "name only once it is complete. --no-backup leaves the copy out.\n"
               "\n"
               "Only one upgrade of a database runs at a time: a second one waits for the\n"
               "first (--wait seconds), then finds nothing left to do, or stops with exit\n"
               "status 1 and names the lock and its holder. A lock file left by a run\n"
               "that has ended on this machine is taken over; see 'velodrix-db unlock'\n"
               "for one written on another machine.\n"
               "\n"
               "--dry-run lists, step by step, every statement the upgrade would send,\n"
               "and changes nothing: a local file is upgraded as a temporary copy; a\n"
               "server only answers the queries.\n"
               "\n") +
           wrapped(QStringLiteral("Versions: %1.").arg(reachableVersions().join(QStringLiteral(", "))), kHelpWidth - 3)
               .join(u'\n');
}

QList<QCommandLineOption> UpgradeCommand::commandOptions() const
{
    return {
        QCommandLineOption(QStringLiteral("dry-run"), QStringLiteral("Print the statements of each step; change nothing.")),
        QCommandLineOption(QStringLiteral("no-backup"), QStringLiteral("Take no copy of a local database file first.")),
        QCommandLineOption(kTo, QStringLiteral("Stop once the database is at VERSION (default %1).").arg(current()),
                           QStringLiteral("VERSION")),
        waitOption(kDefaultWaitSeconds),
        jsonOption(),
    };
}

QString UpgradeCommand::backupPath(const QString& path, const QString& version)
{
    // Example: for data.mdb at 3.2 the first candidate is data.mdb.3.2.bak; if that is taken,
    // data.mdb.3.2-2.bak, then -3 and so on. A dangling symlink also counts as taken, because
    // QFileInfo::exists follows the link and would report it missing.
    const QString stem = path + u'.' + version;
    QString candidate = stem + QStringLiteral(".bak");
    for (int number = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++number)
        candidate = stem + u'-' + QString::number(number) + QStringLiteral(".bak");
    return candidate;
}

QString UpgradeCommand::checkArguments(const QCommandLineParser& parser, const QStringList& arguments) const
{
    // waitSeconds yields nothing for a --wait it cannot read. executeWithDatabase dereferences the
    // result without checking, so this check must run first.
    if (!waitSeconds(parser, kDefaultWaitSeconds))
        return kWaitUsage;
    // --to given more than once, or naming no version a step leads to, is refused. The comparison
    // ignores case and surrounding spaces, as every later use of the value does.
    if (parser.isSet(kTo) &&
        (parser.values(kTo).size() > 1 || !reachableVersions().contains(parser.value(kTo).trimmed(), Qt::CaseInsensitive)))
        return QStringLiteral("--to takes one version of the upgrade steps: %1")
            .arg(reachableVersions().join(QStringLiteral(", ")));
    // A dry run works on a temporary copy or only queries, so there is no backup for --no-backup
    // to skip.
    if (parser.isSet(QStringLiteral("dry-run")) && parser.isSet(QStringLiteral("no-backup")))
        return QStringLiteral("--no-backup has no meaning with --dry-run");
    return DatabaseCommand::checkArguments(parser, arguments);
}

int UpgradeCommand::dryRun(const QCommandLineParser& parser, const DatabaseName& name, platform::db::Connection& db,
                           Context& context) const
{
    // dryRunUpgrade yields every pending step, and --to cuts the list after the first step that
    // reaches the target. Example: steps 1->2, 2->3 and 3->4 with --to 3 keep the first two. A
    // target not among the steps leaves the list whole.
    DryRunResult result = dryRunUpgrade(name, db);
    if (parser.isSet(kTo)) {
        const QString target = parser.value(kTo).trimmed();
        for (std::size_t i = 0; i < result.steps.size(); ++i)
            if (result.steps[i].to.compare(target, Qt::CaseInsensitive) == 0) {
                result.steps.resize(i + 1);
                break;
            }
    }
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
    // Errors go to standard error in both formats, after the output, and any error makes the exit
    // status a failure.
    for (const QString& error : result.errors)
        context.streams.err << "velodrix-db upgrade: the dry run met: " << error << '\n';
    context.streams.err.flush();
    return result.errors.isEmpty() ? exitcode::kSuccess : exitcode::kFailed;
}

int UpgradeCommand::executeWithDatabase(const QCommandLineParser& parser, const QStringList&, const DatabaseName& name,
                                        platform::db::Connection& db, Context& context)
{
    // checkArguments has already refused a --wait that waitSeconds cannot read, so a value is
    // present here.
    const int wait = *waitSeconds(parser, kDefaultWaitSeconds);
    const QString target = parser.isSet(kTo) ? parser.value(kTo).trimmed() : current();

    const DatabaseFacts facts = readFacts(db);
    // Without the settings table there is no recorded version to start from, so nothing is
    // planned.
    if (!facts.hasSettingsTable)
        return failure(context, QStringLiteral("%1 holds no application schema (no tblSettings); nothing to upgrade")
                                    .arg(name.display()));
    // The dry run takes no lock and makes no backup.
    if (parser.isSet(QStringLiteral("dry-run")))
        return dryRun(parser, name, db, context);

    std::optional<UpgradeLock> lock;
    try {
        // The constructor waits up to the given number of seconds and throws Busy when the lock
        // stays held. Its message names the lock and its holder.
        lock.emplace(db, name, facts.dialect, wait);
    } catch (const UpgradeLock::Busy& busy) {
        return failure(context, QString::fromStdString(busy.what()));
    }

    // Read again under the lock: a run that finished meanwhile has moved it on.
    const QString version = readRecordedVersion(db);
    const bool json = parser.isSet(QStringLiteral("json"));
    QTextStream& out = context.streams.out;
    // An unknown recorded version stops the command before any backup, history row or step.
    if (!isKnownVersion(version))
        return failure(context, QStringLiteral("%1 records schema version '%2', which this program does not know; "
                                               "nothing was changed")
                                    .arg(name.display(), version));
    // whole holds every step from the recorded version; plan is the part up to the target. ahead
    // tells whether the target is still to come. If no remaining step leads to it, the database is
    // either at the target or already past it.
    const std::vector<PlannedStep> whole = plannedSteps(version, facts.binder);
    const std::vector<PlannedStep> plan = planUpTo(whole, target);
    const bool ahead = std::any_of(whole.begin(), whole.end(),
                                   [&](const PlannedStep& step) { return step.to.compare(target, Qt::CaseInsensitive) == 0; });
    if (!ahead) {
        // Example: at 3.1 with --to 2.5, no step leads to 2.5 and the versions differ, so the
        // database is reported as past the target.
        if (version.compare(target, Qt::CaseInsensitive) != 0)
            return failure(context, QStringLiteral("%1 is at version %2, past %3; an upgrade never goes back")
                                        .arg(name.display(), version, target));
        // Nothing to run; the shape is still judged.
        const SchemaDifference difference = differenceAtRecordedVersion(db);
        if (json)
            writeJson(context, QJsonObject{{QStringLiteral("database"), name.display()},
                                           {QStringLiteral("from"), version},
                                           {QStringLiteral("to"), version},
                                           {QStringLiteral("steps"), QJsonArray()},
                                           {QStringLiteral("differences"), difference.toJson()}});
        else
            out << name.display() << " is at version " << version << "; no step to run.\n";
        out.flush();
        // A shape that differs from the recorded version fails the command even though no step
        // ran.
        if (!difference.isEmpty())
            return failure(context, RecordedUpgrade{{}, version, difference}.failure(version));
        return exitcode::kSuccess;
    }

    QString backup;
    if (name.isLocalFile()) {
        // What a run killed while copying left is no backup.
        platform::db::localfile::removeUnfinishedCopies(name.text());
        if (!parser.isSet(QStringLiteral("no-backup"))) {
            // The backup is named after the version read under the lock, which is the version the
            // file has before any step runs.
            backup = backupPath(name.text(), version);
            platform::db::localfile::backupDatabaseFile(name.text(), backup);
        }
    }

    // Every entry this recorder adds shares one run id, the command name, the user, the host and
    // the program version.
    history::Recorder recorder(db, QStringLiteral("upgrade"));
    RecordedUpgrade run;
    try {
        run = runRecordedUpgrade(db, facts.dialect, plan, target, recorder, context);
    } catch (const platform::db::DbError& error) {
        return failure(context, QStringLiteral("cannot record the upgrade's history in %1: %2; no step was run")
                                    .arg(name.display(), withoutSecrets(error.description())));
    }

    if (json) {
        QJsonObject object{{QStringLiteral("database"), name.display()},
                           {QStringLiteral("from"), version},
                           {QStringLiteral("to"), run.reached},
                           {QStringLiteral("steps"), QJsonArray::fromStringList(run.outcome.versionsWritten)},
                           {QStringLiteral("errors"), QJsonArray::fromStringList(run.outcome.errors)},
                           {QStringLiteral("differences"), run.difference.toJson()}};
        // backup is JSON null when no copy was taken: for a server database, or with --no-backup.
        object.insert(QStringLiteral("backup"), backup.isEmpty() ? QJsonValue() : QJsonValue(backup));
        writeJson(context, object);
    } else {
        out << "Upgraded " << name.display() << " from version " << version << " to " << run.reached << " in "
            << run.outcome.versionsWritten.size() << " steps: "
            << run.outcome.versionsWritten.join(QStringLiteral(", ")) << ".\n";
        if (!backup.isEmpty())
            out << "Backup of version " << version << ": " << backup << '\n';
        for (const QString& line : run.difference.lines())
            out << "  " << line << '\n';
        out.flush();
    }
    // A non-empty reason from failure(target) fails the command, after the report above has been
    // written in full.
    if (const QString why = run.failure(target); !why.isEmpty())
        return failure(context, why);
    return exitcode::kSuccess;
}

}  // namespace admin
