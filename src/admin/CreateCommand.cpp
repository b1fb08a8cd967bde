/*
 * Makes a new database at the current schema version, either as a local file or on a server. For a
 * file, the default-data database is copied to a working copy and upgraded there through
 * runRecordedUpgrade. The copy is published under the requested path only after the upgrade
 * succeeds. On a server, everything runs under the upgrade lock: the tables are checked for
 * emptiness, the application schema is made or an interrupted creation is finished, and that step
 * is written to the history before the recorded upgrade. Both paths report through created(), and
 * a DbError becomes a failure with secrets removed.
 */
#include "admin/CreateCommand.h"

#include "admin/AdminUserInterface.h"
#include "admin/DatabaseCommand.h"
#include "admin/DatabaseFacts.h"
#include "admin/ExitCode.h"
#include "admin/PasswordSource.h"
#include "admin/RecordedUpgrade.h"
#include "admin/UnfinishedCreation.h"
#include "admin/UpgradeCommand.h"
#include "admin/UpgradeLock.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/localfile/LocalFileBackup.h"
#include "schema/SchemaVersion.h"
#include "schema/modDataBase.h"
#include "settings/clsSettings.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>

#include <optional>

namespace admin {
namespace {

QString current()
{
    return QString::fromUtf16(schema::kCurrentVersion);
}

}  // namespace

QString CreateCommand::description() const
{
    return QStringLiteral("Create a new database at schema version %1.").arg(current());
}

QString CreateCommand::details() const
{
    return QStringLiteral(
        "A local database file: copies the default-data database VelodrixDb.mdb\n"
        "(beside the program, else in the installed data folder) and upgrades the\n"
        "copy. The file appears under PATH only once it is complete; an existing\n"
        "file is never overwritten.\n"
        "\n"
        "A server database (--odbc, --dsn): makes the application schema in an\n"
        "empty database and upgrades it, in one run under the upgrade lock. A\n"
        "database that already holds tables is refused, except the unfinished\n"
        "schema of a creation that was cut off, which is completed.\n"
        "\n"
        "Each step is recorded in the new database's history (see 'velodrix-db\n"
        "history').");
}

QList<Positional> CreateCommand::positionals() const
{
    return {{QStringLiteral("PATH"),
             QStringLiteral("Where the new database file goes; it must not exist yet (or name a server database with "
                            "--odbc or --dsn).")}};
}

QList<QCommandLineOption> CreateCommand::options() const
{
    return DatabaseName::options() +
           QList<QCommandLineOption>{
               passwordFileOption(),
               waitOption(UpgradeCommand::kDefaultWaitSeconds),
               jsonOption()};
}

// On a server the database is named by --odbc or --dsn, so any positional argument is unexpected;
// a file needs exactly one PATH.
int CreateCommand::execute(const QCommandLineParser& parser, Context& context)
{
    QStringList arguments = parser.positionalArguments();
    const bool onServer = parser.isSet(QStringLiteral("odbc")) || parser.isSet(QStringLiteral("dsn"));
    if (arguments.isEmpty() && !onServer)
        return usageError(context, QStringLiteral("no PATH given for the new database file"));
    const QString path = onServer || arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (!arguments.isEmpty())
        return usageError(context, QStringLiteral("unexpected argument '%1'").arg(arguments.front()));
    const auto named = DatabaseName::fromArguments(parser, path);
    if (const QString* error = std::get_if<QString>(&named))
        return usageError(context, *error);
    // The wait is checked here, so createOnServer can dereference waitSeconds without checking
    // again; a local file does not use it.
    if (!waitSeconds(parser, UpgradeCommand::kDefaultWaitSeconds))
        return usageError(context, kWaitUsage);
    const DatabaseName& name = std::get<DatabaseName>(named);
    return name.isLocalFile() ? createFile(parser, path, context) : createOnServer(parser, name, context);
}

// Prints the result as a JSON object with database and version keys, or as one sentence, and
// returns success.
int CreateCommand::created(const QCommandLineParser& parser, const QString& shown, const QString& version,
                           Context& context)
{
    if (parser.isSet(QStringLiteral("json")))
        writeJson(context, QJsonObject{{QStringLiteral("database"), shown}, {QStringLiteral("version"), version}});
    else
        context.streams.out << "Created " << shown << " at version " << version << ".\n";
    context.streams.out.flush();
    return exitcode::kSuccess;
}

int CreateCommand::createFile(const QCommandLineParser& parser, const QString& path, Context& context)
{
    // isSymLink catches a dangling link, which exists() misses because it follows the link; a path
    // present in either form is refused.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return failure(context, QStringLiteral("%1 exists already; create makes new files only").arg(path));
    if (!QFileInfo(context.defaultDataPath).isFile())
        return failure(context, QStringLiteral("the default-data database %1 is missing").arg(context.defaultDataPath));

    std::optional<platform::db::localfile::PendingCopy> copy;
    // Messages name the file the user asked for, never the hidden copy.
    auto asGiven = [&](QString text) {
        // copy is still empty if an error comes from removing old copies or from making the copy;
        // then the text only has its secrets removed.
        if (copy)
            text.replace(copy->workingPath(), path);
        return withoutSecrets(text);
    };
    QString reached;
    try {
        // Earlier unfinished copies for this path are removed before a new working copy is made
        // from the default data.
        platform::db::localfile::removeUnfinishedCopies(path);
        copy.emplace(context.defaultDataPath, path);
        {
            // The connection and the recorder live only in this block, so they are gone before
            // publish puts the file under path.
            platform::db::Connection db;
            DatabaseName(DatabaseName::Kind::LocalFile, copy->workingPath()).open(db);
            const DatabaseFacts facts = readFacts(db);
            history::Recorder recorder(db, name());
            // The planned steps start from the version that the copied file carries, as read into
            // its facts.
            const RecordedUpgrade run = runRecordedUpgrade(db, facts.dialect, plannedSteps(facts.version, facts.binder),
                                                           current(), recorder, context);
            // failure() yields empty text when the run reached current(); otherwise it gives the
            // reason, shown with the working path replaced by path.
            if (const QString why = run.failure(current()); !why.isEmpty())
                return failure(context, QStringLiteral("%1 was not created: %2").arg(path, asGiven(why)));
            reached = run.reached;
        }
        // A failed upgrade or a DbError returns before this line, so in those cases the copy is
        // never published.
        copy->publish(platform::db::localfile::FileAccess::newFile());
    } catch (const platform::db::DbError& error) {
        return failure(context, QStringLiteral("%1 was not created: %2").arg(path, asGiven(error.description())));
    }
    return created(parser, path, reached, context);
}

int CreateCommand::createOnServer(const QCommandLineParser& parser, const DatabaseName& name, Context& context)
{
    // Dereferenced without a check, because execute has already rejected an invalid wait.
    const int wait = *waitSeconds(parser, UpgradeCommand::kDefaultWaitSeconds);
    PasswordSource passwords(parser.value(QStringLiteral("password-file")), context.terminal);
    platform::db::Connection db;
    try {
        name.open(db, passwords);
        // This first read only supplies the dialect the lock needs; the facts that decide are read
        // again under the lock.
        const DatabaseFacts first = readFacts(db);
        std::optional<UpgradeLock> lock;
        try {
            lock.emplace(db, name, first.dialect, wait);
        } catch (const UpgradeLock::Busy& busy) {
            return failure(context, QString::fromStdString(busy.what()));
        }
        // Read again under the lock: another run may have made it meanwhile.
        const DatabaseFacts facts = readFacts(db);
        QStringList held;
        // The history table does not count, so a database holding only that table is taken as
        // empty.
        for (const QString& table : facts.tables)
            if (!history::isHistoryTable(table))
                held << table;
        const std::optional<UnfinishedCreation> unfinished = findUnfinishedCreation(db, facts);
        // For example, five other tables a to e give '5 table(s) already (a, b, c, ...)'; at most
        // three names are listed.
        if (!held.isEmpty() && !unfinished)
            return failure(context, QStringLiteral("%1 holds %2 table(s) already (%3); create makes new databases only "
                                                   "(see 'velodrix-db status' and 'velodrix-db upgrade')")
                                        .arg(name.display())
                                        .arg(held.size())
                                        .arg(held.mid(0, 3).join(QStringLiteral(", ")) +
                                             (held.size() > 3 ? QStringLiteral(", ...") : QString())));

        // The history table must exist before the recorder writes the creation step.
        history::ensureTable(db, facts.dialect);
        history::Recorder recorder(db, this->name());
        // The start time and the elapsed time of the schema step go into its history entry.
        const QDateTime started = QDateTime::currentDateTimeUtc();
        QElapsedTimer clock;
        clock.start();
        bool made = false;
        QStringList reported;
        {
            // While this block runs, engine messages and questions go through an
            // AdminUserInterface; its collected messages are copied out before it leaves scope.
            AdminUserInterface ui(context.streams.err);
            const platform::ui::ScopedUserInterface installed(ui);
            if (unfinished) {
                context.streams.err << "Finishing the application schema that an earlier run left incomplete in "
                                    << name.display() << '\n';
                context.streams.err.flush();
                made = finishCreation(db, *unfinished);
            } else {
                clsSettings settings;
                settings.setDbConnection(&db);
                modDataBase::CreateDbReport report;
                // The last flag selects MySQL handling. The report counts failed statements and
                // notes an unreadable table list; either one marks the step as failed.
                modDataBase::fncCreateDb(db, settings, facts.dialect == schema::Dialect::MySql, &report);
                made = report.failedStatements == 0 && !report.tableListUnreadable;
            }
            reported = ui.messages();
        }
        const QString createdVersion = readRecordedVersion(db);
        // The schema step is recorded with an empty starting version and the version now stored in
        // the database, even when it failed, before that failure is reported.
        recorder.add(QString(), createdVersion, started, clock.elapsed(), made, reported);
        if (!made)
            return failure(context, QStringLiteral("the application schema could not be made in %1 (above)")
                                        .arg(name.display()));

        // Facts are read again because the database now holds the schema and its recorded version,
        // from which the remaining upgrade steps are planned.
        const DatabaseFacts createdFacts = readFacts(db);
        const RecordedUpgrade run =
            runRecordedUpgrade(db, createdFacts.dialect, plannedSteps(createdFacts.version, createdFacts.binder),
                               current(), recorder, context);
        if (const QString why = run.failure(current()); !why.isEmpty())
            return failure(context, withoutSecrets(why));
        return created(parser, name.display(), run.reached, context);
    } catch (const platform::db::DbError& error) {
        return failure(context, withoutSecrets(error.description()));
    }
}

}  // namespace admin
