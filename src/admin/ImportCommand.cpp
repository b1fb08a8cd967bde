/*
 * Implements the import command, which copies the application's tables from a source database into
 * a target through the TableImport engine. The command works in a fixed order: check the command
 * line, open both databases, and refuse two names of one database. A target without schema is then
 * brought to the source's version, either by finishing an interrupted creation or by creating and
 * upgrading it. Equal schema versions are required, and a target that holds rows is refused unless
 * an option allows it. ConsoleProgress receives the engine's callbacks and keeps per-table
 * results, which are reported after the connections are gone.
 */
#include "admin/ImportCommand.h"

#include "admin/AdminUserInterface.h"
#include "admin/DatabaseCommand.h"
#include "admin/DatabaseFacts.h"
#include "admin/DatabaseIdentity.h"
#include "admin/DatabaseName.h"
#include "admin/EngineRun.h"
#include "admin/ExitCode.h"
#include "admin/PasswordSource.h"
#include "admin/ProgressDisplay.h"
#include "admin/UnfinishedCreation.h"
#include "data/modData.h"
#include "import/ImportProgress.h"
#include "import/ImportTableList.h"
#include "import/TableImport.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "schema/SchemaVersion.h"
#include "schema/modDataBase.h"
#include "settings/clsSettings.h"
#include "settings/clsTranslate.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace admin {
namespace {

// The import engine's progress on the console: the bar follows the rows, a
// line per table where no bar is drawn; each row the target refused gets a
// line on the error stream (the first kShownFailures of a table, then how many
// more); the counts are kept for the results.
class ConsoleProgress final : public ImportProgress {
public:
    // Counts calls to rowFailed, not rows: a failure that covers several rows uses up only one of
    // the shown lines.
    static constexpr long long kShownFailures = 20;

    // The display starts with a total of zero; setProgressMaximum replaces it.
    explicit ConsoleProgress(Streams& streams) : m_streams(streams), m_display(streams, 0) {}

    void clearResults() override { m_results.clear(); }
    void setStatusText(const QString& text, Status status) override
    {
        // Only two statuses are shown: a table's start as its own line, and a row as a bar update
        // at the last value given. Every other status is dropped.
        if (status == Status::TableStarted)
            m_display.stepLine(m_value, text);
        else if (status == Status::Row)
            m_display.update(m_value, text);
    }
    void setProgressMaximum(double maximum) override { m_display.setTotal(maximum); }
    // The value is only stored; the bar moves on the next row status.
    void setProgressValue(double value) override { m_value = value; }
    void addResult(const QString& line) override { m_results << line; }
    void enableClose() override { m_display.finish(); }
    void processEvents() override {}
    void rowFailed(const ImportFailure& failure) override
    {
        // Example: 25 single-row failures in one table print 20 lines, and the other 5 are summed
        // here and reported by tableFinished as "... and 5 more". Hidden failures add their row
        // counts, so that figure counts rows.
        if (++m_shownInTable > kShownFailures) {
            m_hiddenInTable += failure.rows;
            return;
        }
        // The display is finished before each error line, so the line is not written into the bar.
        m_display.finish();
        m_streams.err << "velodrix-db import: ";
        // A single row with key values is named by those keys; several rows, or a row without
        // keys, are given as a count. Keys and reason go through withoutSecrets and oneLine first.
        if (failure.rows > 1 || failure.keys.isEmpty())
            m_streams.err << failure.table << ": " << failure.rows << " row(s) not stored: "
                          << oneLine(withoutSecrets(failure.reason)) << '\n';
        else
            m_streams.err << failure.table << " (" << oneLine(withoutSecrets(failure.keys))
                          << "): not stored: " << oneLine(withoutSecrets(failure.reason)) << '\n';
        m_streams.err.flush();
    }
    void tableFinished(const ImportTableResult& result) override
    {
        // The hidden count is reported once per table, after that table's shown failures.
        if (m_hiddenInTable > 0) {
            m_display.finish();
            m_streams.err << "velodrix-db import: " << result.table << ": ... and " << m_hiddenInTable << " more\n";
            m_streams.err.flush();
        }
        // The counters are per table and are reset after each result, so the next table again
        // shows up to twenty failures.
        m_shownInTable = 0;
        m_hiddenInTable = 0;
        m_tables.push_back(result);
    }

    const QStringList& results() const { return m_results; }
    const std::vector<ImportTableResult>& tables() const { return m_tables; }

private:
    Streams& m_streams;
    ProgressDisplay m_display;
    double m_value = 0;
    QStringList m_results;
    std::vector<ImportTableResult> m_tables;
    long long m_shownInTable = 0;
    long long m_hiddenInTable = 0;
};

// Whether any of the tables the import writes holds a row. A new database's
// own settings rows aside: its version row and the settings it is made with
// and that hold no value yet.
bool holdsApplicationRows(platform::db::Connection& db)
{
    // Returns at the first table with a nonzero count, so later tables are not queried.
    for (const ImportTableEntry& entry : kImportTables) {
        const QString table = QString::fromUtf16(entry.table);
        QString query = QStringLiteral("SELECT COUNT(*) FROM ") + table;
        // The settings table counts only rows that are not the version row and that hold a
        // non-empty value, so a freshly made database reads as empty.
        if (table == u"tblSettings")
            query += QStringLiteral(" WHERE NOT (Section = 'Build' AND SKey = 'DbVersion') AND Value IS NOT NULL AND "
                                    "Value <> ''");
        try {
            const platform::db::ResultTable count = db.session()->run(query);
            // A result without rows counts as empty.
            if (!count.rows.empty() && count.rows.front().front().toLongLong() > 0)
                return true;
        } catch (const platform::db::DbError&) {
            // A table the target lacks holds nothing.
        }
    }
    return false;
}

}  // namespace

QString ImportCommand::description() const
{
    return QStringLiteral("Copy the application's tables from one database into another.");
}

QString ImportCommand::details() const
{
    return QStringLiteral(
        "Copies the sixteen tables of the application, row by row, and prints one\n"
        "result line per table. Values are copied exactly or not at all: a row the\n"
        "target refuses (a number out of range, a text too long) is reported on the\n"
        "error stream with its key values and the reason, and counted as failed.\n"
        "\n"
        "The source and the target must be two databases at the same schema version.\n"
        "A server database without the application schema gets it first, at the\n"
        "source's version; a local file must hold it (see 'velodrix-db create').\n"
        "A target whose tables already hold rows is refused, unless --skip-existing\n"
        "(leave out rows whose key columns the target holds) or --append (copy them\n"
        "again) is given.\n"
        "\n"
        "Name the source with --from PATH, --from-odbc or --from-dsn, and the target\n"
        "with --to PATH, --to-odbc or --to-dsn.\n"
        "\n"
        "Exit status: 0 when every row was copied or present, 1 when a row failed or\n"
        "a table could not be read whole, 2 for a wrong command line, the same\n"
        "database twice, or a target that holds rows without --skip-existing or\n"
        "--append.");
}

QList<QCommandLineOption> ImportCommand::options() const
{
    // --from and --to take a file path; the other ways to name each role come from
    // DatabaseName::options.
    return QList<QCommandLineOption>{QCommandLineOption(QStringLiteral("from"),
                                                        QStringLiteral("The source: this local database file."),
                                                        QStringLiteral("PATH"))} +
           DatabaseName::options(QStringLiteral("from"), QStringLiteral("the source")) +
           QList<QCommandLineOption>{QCommandLineOption(QStringLiteral("to"),
                                                        QStringLiteral("The target: this local database file."),
                                                        QStringLiteral("PATH"))} +
           DatabaseName::options(QStringLiteral("to"), QStringLiteral("the target")) +
           QList<QCommandLineOption>{
               QCommandLineOption(QStringLiteral("skip-existing"),
                                  QStringLiteral("Leave out rows whose key columns the target already holds.")),
               QCommandLineOption(QStringLiteral("append"),
                                  QStringLiteral("Copy every row, also into a target that holds rows already.")),
               passwordFileOption(), jsonOption()};
}

int ImportCommand::execute(const QCommandLineParser& parser, Context& context)
{
    // Databases are named only through options, so any positional argument is a usage error.
    if (!parser.positionalArguments().isEmpty())
        return usageError(context, QStringLiteral("unexpected argument '%1' (name the databases with --from and --to)")
                                       .arg(parser.positionalArguments().front()));
    // Example: "--from a --from b", or an empty --from, is refused before anything is opened.
    for (const QString& role : {QStringLiteral("from"), QStringLiteral("to")})
        if (parser.values(role).size() > 1 || (parser.isSet(role) && parser.value(role).isEmpty()))
            return usageError(context, QStringLiteral("--%1 takes one path").arg(role));
    const bool skipExisting = parser.isSet(QStringLiteral("skip-existing"));
    const bool append = parser.isSet(QStringLiteral("append"));
    if (skipExisting && append)
        return usageError(context, QStringLiteral("--skip-existing and --append exclude each other"));
    const auto source = DatabaseName::fromArguments(parser, parser.value(QStringLiteral("from")), QStringLiteral("from"));
    if (const QString* error = std::get_if<QString>(&source))
        return usageError(context, *error);
    const auto target = DatabaseName::fromArguments(parser, parser.value(QStringLiteral("to")), QStringLiteral("to"));
    if (const QString* error = std::get_if<QString>(&target))
        return usageError(context, *error);
    const DatabaseName& from = std::get<DatabaseName>(source);
    const DatabaseName& to = std::get<DatabaseName>(target);
    // A textual check for the same database, made without connecting. The identity check after
    // opening catches two different names that lead to one database.
    if (from.kind() == to.kind() && from.text() == to.text())
        return usageError(context, QStringLiteral("the source and the target are the same database"));
    if (parser.values(QStringLiteral("password-file")).size() > 1)
        return usageError(context, QStringLiteral("--password-file takes one file"));
    // One file for both servers; each server that refuses the login asks on its own.
    PasswordSource sourcePasswords(parser.value(QStringLiteral("password-file")), context.terminal);
    PasswordSource targetPasswords(parser.value(QStringLiteral("password-file")), context.terminal);

    // Installed for the whole command, so schema creation, the upgrade and the import all report
    // through this interface.
    AdminUserInterface ui(context.streams.err);
    const platform::ui::ScopedUserInterface installed(ui);
    QStringList results;
    std::vector<ImportTableResult> tables;
    // The connections and the progress object live only inside this block. Results and table
    // counts are copied out, so reporting happens after they are destroyed. Any DbError from
    // opening to importing ends the command as a failure, with secrets removed from its text.
    try {
        platform::db::Connection sourceDb;
        from.open(sourceDb, sourcePasswords);
        platform::db::Connection targetDb;
        to.open(targetDb, targetPasswords);

        // Two names of one database: importing it into itself would double every table.
        const auto sourceIdentity = databaseIdentity(from, sourceDb);
        // Compared only when the source's identity could be found; without one, this check is
        // skipped.
        if (sourceIdentity && sourceIdentity == databaseIdentity(to, targetDb))
            return usageError(context, QStringLiteral("the source and the target are the same database (%1 and %2)")
                                           .arg(from.display(), to.display()));

        const DatabaseFacts sourceFacts = readFacts(sourceDb);
        const DatabaseFacts targetFacts = readFacts(targetDb);
        // The source must hold the application schema; its version decides everything that
        // follows.
        if (!sourceFacts.hasSettingsTable)
            return failure(context, QStringLiteral("%1 holds no application schema; there is nothing to import")
                                        .arg(from.display()));
        const QString sourceVersion = sourceFacts.version;
        // A server target without schema is made below, but a local file target must already hold
        // it.
        if (!targetFacts.hasSettingsTable && to.isLocalFile())
            return failure(context, QStringLiteral("%1 holds no application schema; make a new database file with "
                                                   "'velodrix-db create'")
                                        .arg(to.display()));

        QString targetVersion = targetFacts.version;
        // A database made by this run holds the rows its making wrote (its
        // version row, the settings it is made with): those are not doubled.
        bool madeHere = false;
        // An interrupted creation from an earlier run is completed first. The version is then read
        // back from the database instead of being taken from the facts read before the completion.
        if (const auto unfinished = findUnfinishedCreation(targetDb, targetFacts)) {
            context.streams.err << "Finishing the application schema that an earlier run left incomplete in "
                                << to.display() << '\n';
            context.streams.err.flush();
            if (!finishCreation(targetDb, *unfinished))
                return failure(context, QStringLiteral("the application schema could not be made in %1; nothing was "
                                                       "imported")
                                            .arg(to.display()));
            targetVersion = readRecordedVersion(targetDb);
            madeHere = true;
        } else if (!targetFacts.hasSettingsTable) {
            // A new schema is made only at the created version or the current one. A source older
            // than the created version, one between the two, or one newer than the current version
            // is refused here.
            if (schema::compareVersions(sourceVersion, QString::fromUtf16(schema::kCreatedVersion)) < 0 ||
                (schema::compareVersions(sourceVersion, QString::fromUtf16(schema::kCreatedVersion)) > 0 &&
                 schema::compareVersions(sourceVersion, QString::fromUtf16(schema::kCurrentVersion)) != 0))
                return failure(context, QStringLiteral("%1 is at schema version %2; a new database is made at %3 or "
                                                       "%4: bring the source to %4 first with 'velodrix-db upgrade'")
                                            .arg(from.display(), sourceVersion, QString::fromUtf16(schema::kCreatedVersion),
                                                 QString::fromUtf16(schema::kCurrentVersion)));
            context.streams.err << "Creating the application schema in " << to.display() << '\n';
            context.streams.err.flush();
            clsSettings settings;
            settings.setDbConnection(&targetDb);
            modDataBase::CreateDbReport report;
            // The dialect in the target's facts selects whether MySQL statements are used.
            modDataBase::fncCreateDb(targetDb, settings, targetFacts.dialect == schema::Dialect::MySql, &report);
            // A failed statement or an unreadable table list ends the command before any row is
            // copied.
            if (report.failedStatements > 0 || report.tableListUnreadable)
                return failure(context, QStringLiteral("the application schema could not be made in %1; nothing was "
                                                       "imported")
                                            .arg(to.display()));
            // The new database at the source's version, so that every column of the source has its place.
            if (schema::compareVersions(sourceVersion, QString::fromUtf16(schema::kCreatedVersion)) > 0) {
                // Reached only when the source is at the current version. The plan runs from the
                // created version, and only the errors the engine reported are checked.
                const UpgradeOutcome upgraded = runUpgradeEngine(
                    targetDb, plannedSteps(QString::fromUtf16(schema::kCreatedVersion), sourceFacts.binder), context);
                if (!upgraded.errors.isEmpty())
                    return failure(context, QStringLiteral("%1 could not be brought to schema version %2 (%3); nothing "
                                                           "was imported")
                                                .arg(to.display(), sourceVersion, oneLine(upgraded.errors.front())));
            }
            // Re-read from the database, so the comparison below sees the version that creation
            // and upgrade actually recorded.
            targetVersion = readRecordedVersion(targetDb);
            madeHere = true;
        }
        // Example: with the source at 5.2 and the target at 5.1, the target is behind, so the
        // message asks for "velodrix-db upgrade --to 5.2" on the target. When the source is
        // behind, the message names the source instead and leaves out --to.
        if (schema::compareVersions(sourceVersion, targetVersion) != 0) {
            const bool targetBehind = schema::compareVersions(targetVersion, sourceVersion) < 0;
            return failure(context, QStringLiteral("%1 is at schema version %2 and %3 at %4; bring %5 to %6 first "
                                                   "with 'velodrix-db upgrade%7 %8'")
                                        .arg(from.display(), sourceVersion, to.display(), targetVersion,
                                             targetBehind ? to.display() : from.display(),
                                             targetBehind ? sourceVersion : targetVersion,
                                             targetBehind ? QStringLiteral(" --to ") + sourceVersion : QString(),
                                             targetBehind ? to.display() : from.display()));
        }
        // A target made by this run passes this check, because holdsApplicationRows leaves out its
        // version row and its empty settings.
        if (!skipExisting && !append && holdsApplicationRows(targetDb))
            return usageError(context, QStringLiteral("%1 holds rows already; give --skip-existing to leave out the rows "
                                                      "it holds, or --append to copy every row again")
                                           .arg(to.display()));

        clsTranslate plainTexts;
        ConsoleProgress progress(context.streams);
        TableImport engine(sourceDb, targetDb, plainTexts, progress);
        // The MySQL flag is taken from the open target connection.
        engine.setTargetIsMySql(modData::fncIsMySql(&targetDb));
        // Rows whose keys the target holds are skipped for a target made here even when --append
        // was given, since that target already holds rows its making wrote.
        engine.ImportTables(skipExisting || madeHere);
        results = progress.results();
        tables = progress.tables();
    } catch (const platform::db::DbError& error) {
        return failure(context, withoutSecrets(error.description()));
    }

    // Totals across all tables decide the exit: any failed row, or any table that reported an
    // error, makes the run a failure after the results are printed.
    long long failedRows = 0;
    QStringList cutOff;
    for (const ImportTableResult& table : tables) {
        failedRows += table.failed;
        if (!table.error.isEmpty())
            cutOff << table.table;
    }
    // JSON gives each table's counts, with a null error when the table was read whole; an error
    // text goes through withoutSecrets.
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray perTable;
        for (const ImportTableResult& table : tables)
            perTable.append(QJsonObject{{QStringLiteral("table"), table.table},
                                        {QStringLiteral("copied"), table.copied},
                                        {QStringLiteral("present"), table.present},
                                        {QStringLiteral("failed"), table.failed},
                                        {QStringLiteral("error"), table.error.isEmpty() ? QJsonValue()
                                                                                        : QJsonValue(withoutSecrets(table.error))}});
        writeJson(context, QJsonObject{{QStringLiteral("from"), from.display()},
                                       {QStringLiteral("to"), to.display()},
                                       {QStringLiteral("tables"), perTable}});
    } else {
        // The text output is the result lines collected from the engine, in the order the engine
        // added them.
        for (const QString& line : results)
            context.streams.out << line << '\n';
        context.streams.out.flush();
    }
    // Example: 3 failed rows and tables A and B cut off give "3 row(s) were not stored (see
    // above); not read whole: A, B".
    if (failedRows > 0 || !cutOff.isEmpty()) {
        QStringList problems;
        if (failedRows > 0)
            problems << QStringLiteral("%1 row(s) were not stored (see above)").arg(failedRows);
        if (!cutOff.isEmpty())
            problems << QStringLiteral("not read whole: %1").arg(cutOff.join(QStringLiteral(", ")));
        return failure(context, problems.join(QStringLiteral("; ")));
    }
    return exitcode::kSuccess;
}

}  // namespace admin
