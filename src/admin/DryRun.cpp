/*
 * Dry-runs the schema upgrade. The upgrade engine talks to a connection opened through a
 * registered recording driver, and every statement it sends is collected in a shared Script. A
 * version callback then cuts the collected statements into one step per version written.
 * Statements are answered from a temporary copy for a local file, or, for queries only, from the
 * real server. Messages the engine shows go to a captured user interface and come back as errors.
 */
#include "admin/DryRun.h"

#include "admin/AdminUserInterface.h"
#include "admin/DatabaseFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/localfile/LocalFileBackup.h"
#include "platform/db/recording/RecordingSession.h"
#include "schema/clsUpdateDb.h"

#include <QTemporaryDir>
#include <QTextStream>

namespace admin {
namespace {

const QString kDriver = QStringLiteral("velodrix-db dry run");

bool isQuery(const QString& statement)
{
    // The first space-separated word decides: '  SELECT x' is a query, 'update t set ...' is not.
    const QString head = statement.trimmed().section(u' ', 0, 0).toLower();
    return head == u"select" || head == u"show";
}

}  // namespace

DryRunResult dryRunUpgrade(const DatabaseName& name, platform::db::Connection& db)
{
    using namespace platform::db;
    DryRunResult result;

    // What the recording session answers from: the real server (queries only),
    // or a copy of the local file (everything).
    QTemporaryDir folder;
    // folder is declared before copy, so the copy's connection is destroyed before the folder and
    // its file are removed.
    Connection copy;
    Connection* answering = &db;
    if (name.isLocalFile()) {
        if (!folder.isValid())
            throw DbError(errors::kProviderFailure, QStringLiteral("no temporary folder for the copy"));
        const QString copyPath = folder.filePath(QStringLiteral("dry-run.mdb"));
        localfile::backupDatabaseFile(name.text(), copyPath);
        copy.open(DatabaseName(DatabaseName::Kind::LocalFile, copyPath).openArguments().connectionString);
        answering = &copy;
    }
    // For a local file the facts come from the copy, so the engine starts from the file's own
    // version and tables.
    const DatabaseFacts facts = readFacts(*answering);
    result.version = facts.version;

    auto script = std::make_shared<recording::Script>();
    script->dbmsName = facts.dbmsName;
    for (const QString& table : facts.tables)
        script->tables.emplace_back(table, QStringLiteral("TABLE"));
    const bool executeAll = name.isLocalFile();
    std::shared_ptr<Session> target = answering->session();
    // For a server, anything that is not a query returns an empty result without reaching the real
    // database. For the copy, every statement runs, so later steps see the earlier ones.
    script->answer = [target, executeAll](const QString& statement) -> ResultTable {
        if (executeAll || isQuery(statement))
            return target->run(statement);
        return {};
    };
    // The driver stays registered and the user interface stays installed until the function
    // returns, so both outlast the engine's run.
    const ScopedDriver driver(kDriver, recording::RecordingSession::factory(script));
    Connection recorded;
    recorded.open(QStringLiteral("Driver={%1}").arg(kDriver));

    QString messages;
    QTextStream messageStream(&messages);
    AdminUserInterface ui(messageStream);
    const platform::ui::ScopedUserInterface installed(ui);
    clsUpdateDb engine;
    engine.setDbConnection(&recorded);
    QString from = facts.version;
    qsizetype taken = 0;
    // Each version written closes a step holding the statements sent since the previous one.
    // Starting from '12', five statements followed by version '13' give a step from 12 to 13 with
    // those five, and taken becomes 5.
    engine.setVersionWritten([&](const QString& version) {
        result.steps.push_back({from, version, script->statements.mid(taken)});
        taken = script->statements.size();
        from = version;
    });
    engine.fncUpdateDb();
    // Whatever the engine reported through the user interface during the run.
    result.errors = ui.messages();
    return result;
}

}  // namespace admin
