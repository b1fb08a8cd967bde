#include "admin/ImportCommand.h"

#include "admin/AdminUserInterface.h"
#include "admin/DatabaseCommand.h"
#include "admin/DatabaseFacts.h"
#include "admin/DatabaseName.h"
#include "admin/ExitCode.h"
#include "admin/ProgressDisplay.h"
#include "admin/UnfinishedCreation.h"
#include "data/modData.h"
#include "import/ImportProgress.h"
#include "import/TableImport.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "schema/modDataBase.h"
#include "settings/clsSettings.h"
#include "settings/clsTranslate.h"

#include <QJsonArray>

#include <optional>

namespace admin {
namespace {

// The import engine's progress on the console: the bar follows the rows, a
// line per table where no bar is drawn; the result lines are kept for the
// standard output.
class ConsoleProgress final : public ImportProgress {
public:
    explicit ConsoleProgress(Streams& streams) : m_display(streams, 0) {}

    void clearResults() override { m_results.clear(); }
    void setStatusText(const QString& text, Status status) override
    {
        if (status == Status::TableStarted)
            m_display.stepLine(m_value, text);
        else if (status == Status::Row)
            m_display.update(m_value, text);
    }
    void setProgressMaximum(double maximum) override { m_display.setTotal(maximum); }
    void setProgressValue(double value) override { m_value = value; }
    void addResult(const QString& line) override { m_results << line; }
    void enableClose() override { m_display.finish(); }
    void processEvents() override {}

    const QStringList& results() const { return m_results; }

private:
    ProgressDisplay m_display;
    double m_value = 0;
    QStringList m_results;
};

}  // namespace

QString ImportCommand::description() const
{
    return QStringLiteral("Copy the application's tables from one database into another.");
}

QString ImportCommand::details() const
{
    return QStringLiteral(
        "Copies the sixteen tables of the application, row by row, and prints one\n"
        "result line per table. A server database without the application schema\n"
        "gets it first (schema version 1.0.8; upgrade it afterwards); a local file\n"
        "must hold it (see 'velodrix-db create'). Rows the target already holds are\n"
        "copied again unless --skip-existing is given.\n"
        "\n"
        "Name the source with --from PATH, --from-odbc or --from-dsn, and the target\n"
        "with --to PATH, --to-odbc or --to-dsn.");
}

QList<QCommandLineOption> ImportCommand::options() const
{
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
               jsonOption()};
}

int ImportCommand::execute(const QCommandLineParser& parser, Context& context)
{
    if (!parser.positionalArguments().isEmpty())
        return usageError(context, QStringLiteral("unexpected argument '%1' (name the databases with --from and --to)")
                                       .arg(parser.positionalArguments().front()));
    for (const QString& role : {QStringLiteral("from"), QStringLiteral("to")})
        if (parser.values(role).size() > 1 || (parser.isSet(role) && parser.value(role).isEmpty()))
            return usageError(context, QStringLiteral("--%1 takes one path").arg(role));
    const auto source = DatabaseName::fromArguments(parser, parser.value(QStringLiteral("from")), QStringLiteral("from"));
    if (const QString* error = std::get_if<QString>(&source))
        return usageError(context, *error);
    const auto target = DatabaseName::fromArguments(parser, parser.value(QStringLiteral("to")), QStringLiteral("to"));
    if (const QString* error = std::get_if<QString>(&target))
        return usageError(context, *error);
    const DatabaseName& from = std::get<DatabaseName>(source);
    const DatabaseName& to = std::get<DatabaseName>(target);
    if (from.kind() == to.kind() && from.text() == to.text())
        return usageError(context, QStringLiteral("the source and the target are the same database"));

    AdminUserInterface ui(context.streams.err);
    const platform::ui::ScopedUserInterface installed(ui);
    QStringList results;
    QString firstFailure;
    try {
        platform::db::Connection sourceDb;
        from.open(sourceDb);
        platform::db::Connection targetDb;
        to.open(targetDb);

        const DatabaseFacts targetFacts = readFacts(targetDb);
        if (!targetFacts.hasSettingsTable && to.isLocalFile())
            return failure(context, QStringLiteral("%1 holds no application schema; make a new database file with "
                                                   "'velodrix-db create'")
                                        .arg(to.display()));
        if (const auto unfinished = findUnfinishedCreation(targetDb, targetFacts)) {
            context.streams.err << "Finishing the application schema that an earlier run left incomplete in "
                                << to.display() << '\n';
            context.streams.err.flush();
            if (!finishCreation(targetDb, *unfinished))
                return failure(context, QStringLiteral("the application schema could not be made in %1; nothing was "
                                                       "imported")
                                            .arg(to.display()));
        } else if (!targetFacts.hasSettingsTable) {
            context.streams.err << "Creating the application schema in " << to.display() << '\n';
            context.streams.err.flush();
            clsSettings settings;
            settings.setDbConnection(&targetDb);
            modDataBase::CreateDbReport report;
            modDataBase::fncCreateDb(targetDb, settings, targetFacts.dialect == schema::Dialect::MySql, &report);
            if (report.failedStatements > 0 || report.tableListUnreadable)
                return failure(context, QStringLiteral("the application schema could not be made in %1; nothing was "
                                                       "imported")
                                            .arg(to.display()));
        }

        clsTranslate plainTexts;
        ConsoleProgress progress(context.streams);
        TableImport engine(sourceDb, targetDb, plainTexts, progress);
        engine.setTargetIsMySql(modData::fncIsMySql(&targetDb));
        engine.ImportTables(parser.isSet(QStringLiteral("skip-existing")));
        progress.enableClose();
        results = progress.results();
        firstFailure = engine.firstFailure();
    } catch (const platform::db::DbError& error) {
        return failure(context, withoutSecrets(error.description()));
    }

    if (parser.isSet(QStringLiteral("json"))) {
        writeJson(context, QJsonObject{{QStringLiteral("from"), from.display()},
                                       {QStringLiteral("to"), to.display()},
                                       {QStringLiteral("results"), QJsonArray::fromStringList(results)},
                                       {QStringLiteral("errors"), QJsonArray::fromStringList(ui.messages())}});
    } else {
        for (const QString& line : results)
            context.streams.out << line << '\n';
        context.streams.out.flush();
    }
    if (!ui.messages().isEmpty())
        return failure(context, QStringLiteral("the import reported %1 error(s) (above)%2")
                                    .arg(ui.messages().size())
                                    .arg(firstFailure.isEmpty() ? QString()
                                                                : QStringLiteral("; the first row failed with: ") +
                                                                      withoutSecrets(firstFailure)));
    return exitcode::kSuccess;
}

}  // namespace admin
