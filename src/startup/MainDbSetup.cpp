/*
 * Drives the program's start from its command line. Main calls run and turns any StartStopped,
 * NotYetAvailable or DbError that escapes it into a message box and an Outcome without an open
 * window. run chooses between window mode, which applies to an empty line or to database options
 * given only in part, and unattended schema creation, which needs path, provider and save path
 * together; it can also skip the database step entirely. After that it performs any add-in
 * registration that was asked for. fncImportDefaultData copies default data from a source database
 * and reports its own failures, so the start goes on after it.
 */
#include "startup/MainDbSetup.h"

#include "data/ConnectionStrings.h"
#include "data/DefaultDataLocation.h"
#include "import/ConsoleImport.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/registry/CurrentUser.h"
#include "platform/ui/UserInterface.h"
#include "schema/modDataBase.h"
#include "settings/clsSettings.h"
#include "startup/CommandLine.h"
#include "util/Blanks.h"

#include <QCoreApplication>

#include <stdexcept>

using platform::db::Connection;
using platform::db::DbError;
namespace ui = platform::ui;

namespace MainDbSetup {
namespace {

// Yes and No with the question icon.
constexpr int kAskImportStyle = ui::style::kYesNo | ui::style::kQuestion;

// Report and stop: every failure of the start ends it with a message.
class StartStopped : public std::runtime_error {
public:
    // Carries a message and an exit code from anywhere inside run up to Main, which shows the
    // message and returns the code.
    StartStopped(const QString& message, int exitCode)
        : std::runtime_error("start stopped"), message(message), exitCode(exitCode)
    {
    }
    QString message;
    int exitCode;
};

// The provider is compared in lowercase. Only "msaccess" and "sql" are accepted, and any other
// value stops the start with the provider as it was typed. A name that the SQL Server builder
// rejects also stops it, with the builder's text.
ConnectionStrings::OpenArguments connectionFor(const StartOptions& options)
{
    const QString provider = options.provider.toLower();
    if (provider == u"msaccess")
        return ConnectionStrings::unattendedAccess(options.dbPath);
    if (provider == u"sql") {
        try {
            return ConnectionStrings::unattendedSqlServer(options.server, options.dbPath);
        } catch (const ConnectionStrings::InvalidName& refused) {
            throw StartStopped(refused.text(), kExitFailed);
        }
    }
    throw StartStopped(QStringLiteral("Not yet implemented (") + options.provider + u')', kExitFailed);
}

// The order matters: the connection is opened, the settings are bound to it, the schema is
// created, and only then is the document path stored. A schema whose table list could not be read,
// or with any failed statement, therefore never gets the path.
void createUnattended(const StartOptions& options)
{
    const ConnectionStrings::OpenArguments arguments = connectionFor(options);
    Connection connection;
    try {
        connection.open(arguments.connectionString, arguments.user, arguments.password);
    } catch (const DbError& error) {
        throw StartStopped(QStringLiteral("De database kan niet worden geopend: ") + error.description(), kExitFailed);
    }

    clsSettings settings;
    // settings is declared after connection, so it is destroyed first and never outlives the
    // connection it points to.
    settings.setDbConnection(&connection);

    modDataBase::CreateDbReport report;
    modDataBase::fncCreateDb(connection, settings, false, &report);
    if (report.tableListUnreadable || report.failedStatements > 0)
        throw StartStopped(QStringLiteral("De database is niet volledig aangemaakt; de documentmap is niet opgeslagen."),
                           kExitFailed);

    // The refusal reason from the settings is added in parentheses only when it is not empty.
    if (!settings.SetSetting(QStringLiteral("Storage"), QStringLiteral("DocumentPath"), options.savePath))
        throw StartStopped(QStringLiteral("De documentmap kon niet worden opgeslagen in de database.") +
                               (settings.refusal().isEmpty() ? QString() : QStringLiteral(" (") + settings.refusal() + u')'),
                           kExitFailed);

    // Only the SQL provider is offered the default-data import; an Access database is never asked.
    if (options.provider.toLower() == u"sql" &&
        ui::current().msgBox(QStringLiteral("Wilt u default data importeren?"), kAskImportStyle,
                             QStringLiteral("Bevestigen import default data")) == ui::answer::kYes)
        fncImportDefaultData(connection);
}

// Returns before any registrar is created when nothing was asked for. Unregistering runs before
// registering, so "unregister=x|register=x" leaves x registered. "all" in any case becomes the
// empty name, which stands for every application.
void registerAddin(const StartOptions& options, StartupRoads& roads)
{
    if (options.registerList.isEmpty() && options.unregisterList.isEmpty())
        return;
    const std::unique_ptr<AddinRegistrar> connect = roads.createConnect();
    auto application = [](const QString& entry) { return entry.toLower() == u"all" ? QString() : entry; };
    for (const QString& entry : options.unregisterList)
        connect->UnRegister(application(entry));
    for (const QString& entry : options.registerList)
        connect->Register(application(entry));
}

const QString kNoWindow = QStringLiteral(
    "Het instellingenvenster kan niet worden getoond: er is geen beeldscherm (display). "
    "Geef de opties op de opdrachtregel om zonder venster te werken.");

// Window mode: the window, or a plain message where none can be shown.
Outcome showWindow(const std::optional<DbPreset>& preset, StartupRoads& roads)
{
    // The roads return false when no window can be shown. The user then gets the message and
    // kExitNoWindow, and windowOpen stays false.
    if (roads.showSetupWindow(preset))
        return {kExitOk, true};
    ui::current().msgBox(kNoWindow, ui::style::kOkOnly);
    return {kExitNoWindow, false};
}

Outcome run(const QString& commandLine, StartupRoads& roads)
{
    // Only blanks count as empty: a tab is part of an option.
    if (trimBlanks(commandLine).isEmpty())
        return showWindow(std::nullopt, roads);

    // Parse errors become StartStopped with kExitBadCommandLine, which Main reports like any other
    // stop.
    StartOptions options;
    try {
        options = parseCommandLine(commandLine);
    } catch (const UnknownOptionError& error) {
        throw StartStopped(error.key() + QStringLiteral(" is niet bekend"), kExitBadCommandLine);
    } catch (const std::length_error&) {
        throw StartStopped(QStringLiteral("De opdrachtregel is te lang."), kExitBadCommandLine);
    }

    Outcome outcome;
    // If none of the three options is given, the database step is skipped and the default Outcome
    // (kExitOk, no window) stands. If only some are given, the window opens preset with path and
    // provider, and the save path is dropped. Example: "dbpath=x.mdb|provider=msaccess" has no
    // savepath, so it opens the window.
    const bool noDatabase = options.dbPath.isEmpty() && options.provider.isEmpty() && options.savePath.isEmpty();
    if (!noDatabase) {
        if (options.dbPath.isEmpty() || options.provider.isEmpty() || options.savePath.isEmpty()) {
            outcome = showWindow(DbPreset{options.dbPath, options.provider}, roads);
        } else {
            createUnattended(options);
        }
    }
    try {
        // Registration runs after every database branch, including an open window or
        // kExitNoWindow. It is skipped only when createUnattended has thrown, because that
        // exception leaves run first.
        registerAddin(options, roads);
    } catch (const platform::registry::StoreError& error) {
        // Nothing was registered: said, and not taken for success; an open window stays.
        ui::current().msgBox(error.description(), ui::style::kExclamation);
        // Only the exit code changes; windowOpen keeps the value the database step gave it.
        outcome.exitCode = kExitFailed;
    }
    return outcome;
}

}  // namespace

// The folder is worked out by DefaultDataLocation from the program's own folder.
void fncImportDefaultData(Connection& prmTarget)
{
    // Beside the program first; an installed program keeps it in its data folder.
    fncImportDefaultData(prmTarget, DefaultDataLocation::folder(QCoreApplication::applicationDirPath()));
}

void fncImportDefaultData(Connection& prmTarget, const QString& prmProgramFolder)
{
    // Report and stop: every failure ends the import with a message; the start goes on.
    try {
        const ConnectionStrings::OpenArguments arguments = ConnectionStrings::defaultDataSource(prmProgramFolder);
        Connection source;
        source.open(arguments.connectionString, arguments.user, arguments.password);
        // When the source is not open after open() returns, nothing is imported and nothing is
        // said.
        if (source.state() == Connection::kStateOpen) {
            fncRunImport(source, prmTarget);
            source.close();
        }
    } catch (const DbError& error) {
        // A provider failure gets a fixed text; any other DbError shows its description and
        // number.
        if (error.number() == platform::db::errors::kProviderFailure)
            ui::current().msgBox(QStringLiteral("De opgegeven database bestaat niet of is niet toegankelijk."),
                                 ui::style::kOkOnly);
        else
            ui::current().msgBox(error.description() + QStringLiteral(" (") + QString::number(error.number()) + u')',
                                 ui::style::kExclamation, QStringLiteral("Error in fncImport"));
    }
}

// Each exception handled here ends the start with windowOpen false; exceptions of other types pass
// through to the caller.
Outcome Main(const QString& commandLine, StartupRoads& roads)
{
    try {
        return run(commandLine, roads);
    } catch (const StartStopped& stopped) {
        ui::current().msgBox(stopped.message, ui::style::kOkOnly);
        return {stopped.exitCode, false};
    } catch (const NotYetAvailable& missing) {
        ui::current().msgBox(missing.text(), ui::style::kOkOnly);
        return {kExitFailed, false};
    } catch (const DbError& error) {
        ui::current().msgBox(error.description() + QStringLiteral(" (") + QString::number(error.number()) + u')',
                             ui::style::kExclamation);
        return {kExitFailed, false};
    }
}

}  // namespace MainDbSetup
