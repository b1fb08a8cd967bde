// No road of VelodrixDbSetup or velodrix-db lets a password out: each road runs
// with distinctive passwords in the environment, in the per-user settings file
// and for the server, in folders of its own, and nothing it printed, showed,
// wrote or stored may hold one of them.
#include "admin/AdminRun.h"
#include "support/ScopedConfigHome.h"
#include "data/DatabasePassword.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Session.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "startup/MainDbSetup.h"
#include "startup/ProgramRoads.h"
#include "startup/frmDbSetup.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

using testsupport::AdminDatabase;
using testsupport::Engine;

// Each with a character that percent-encoding changes.
const QString kEnvironmentPassword = QStringLiteral("Sx7-env+Kq93");
// Written into every run's settings file by RunFolders, whatever the password source. The folder
// scan skips that one file, so this value found anywhere else counts as a leak.
const QString kSettingsPassword = QStringLiteral("Sx7-ini+Lw18");
const QString kOdbcPassword = QStringLiteral("Sx7-odbc+Pz55");  // not the test server's: a wrong one there

// The test server account's own password (random for each server).
QString serverPassword()
{
    // Empty when no MariaDB test server is configured; allSecrets then leaves the server password
    // out.
    if (!testsupport::TestDatabase::mariaDbConfigured())
        return {};
    // The password is the pwd key of the connection string in VELODRIX_TEST_MYSQL; a string
    // without that key gives an empty result as well.
    const platform::db::ConnectionString server(qEnvironmentVariable("VELODRIX_TEST_MYSQL"));
    return server.value(QStringLiteral("pwd")).value_or(QString());
}

// Every value no run may leave behind: the three planted passwords always, and the server
// account's password only when a server is configured.
QStringList allSecrets()
{
    QStringList secrets{kEnvironmentPassword, kSettingsPassword, kOdbcPassword};
    if (!serverPassword().isEmpty())
        secrets << serverPassword();
    return secrets;
}

// The byte forms a secret takes in a file or a text: UTF-8, UTF-16 both ways,
// percent-encoded, and base64 at each of the three alignments it can have in
// an encoded stream.
QList<std::pair<QString, QByteArray>> byteForms(const QString& secret)
{
    // A secret counts as leaked if any one of these byte strings occurs in a trace item, so a
    // secret stored in another encoding is still caught.
    const QByteArray utf8 = secret.toUtf8();
    QByteArray utf16le;
    QByteArray utf16be;
    // UTF-16 is built by hand from each code unit, low byte first for LE and high byte first for
    // BE, so both orders are searched whatever the machine's own order is.
    for (const QChar c : secret) {
        utf16le += char(c.unicode() & 0xff);
        utf16le += char(c.unicode() >> 8);
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xff);
    }
    // The percent-encoded form differs from the plain text for each planted password, because each
    // holds a '+', which QUrl::toPercentEncoding turns into %2B.
    QList<std::pair<QString, QByteArray>> forms{{QStringLiteral("text"), utf8},
                                                {QStringLiteral("UTF-16LE"), utf16le},
                                                {QStringLiteral("UTF-16BE"), utf16be},
                                                {QStringLiteral("percent-encoded"), QUrl::toPercentEncoding(secret)}};
    // Base64 encodes each 3-byte group on its own, so the characters depend on where the secret
    // starts in the stream. Dropping 0, 1 or 2 leading bytes lets one form start on a group
    // boundary, and chopping to a multiple of 3 avoids padding. For the 12-byte environment
    // password: skip 0 keeps 12 bytes, skip 1 keeps 11 then 9, skip 2 keeps 10 then 9.
    for (int skip = 0; skip < 3; ++skip) {
        QByteArray whole = utf8.mid(skip);
        whole.chop(whole.size() % 3);
        forms.append({QStringLiteral("base64"), whole.toBase64()});
    }
    return forms;
}

// Everything one run left behind, searched as bytes.
class RunTrace {
public:
    // Each item pairs a place label with bytes; text is stored as UTF-8, so it is searched the
    // same way as file content.
    void addText(const QString& place, const QString& text) { m_items.append({place, text.toUtf8()}); }
    void addBytes(const QString& place, const QByteArray& bytes) { m_items.append({place, bytes}); }

    // Every row of every table, column names included.
    void addRows(const QString& place, platform::db::Connection& db)
    {
        // Each table name is read from the third column of the session's table list. Every table
        // is then read whole with SELECT *, its name quoted by the session itself.
        const auto session = db.session();
        for (const auto& table : session->tables().rows) {
            const QString name = table.at(2).toString();
            const platform::db::ResultTable content =
                session->runBound(QStringLiteral("SELECT * FROM ") + session->quoteIdentifier(name), {});
            // Column names come first, tab-separated, then every value on a line of its own.
            // Byte-array values stay raw, so binary columns are searched as stored; everything
            // else is searched as UTF-8 text.
            QByteArray dump;
            for (const auto& column : content.columns)
                dump += column.name.toUtf8() + '\t';
            for (const auto& row : content.rows)
                for (const QVariant& value : row)
                    dump += '\n' + (value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8());
            // One item per table, labelled "<place>, rows of <table>"; SecretsScan expects exactly
            // this label.
            addBytes(place + QStringLiteral(", rows of ") + name, dump);
        }
    }

    // Every file below `folder`, hidden ones included, but `skip`; a local
    // database file also row by row.
    void addFolder(const QString& folder, const QString& skip = {})
    {
        // Hidden and system files are listed too, and subfolders are walked, so a secret in a dot
        // file or a nested cache folder is still reached.
        QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // Exact string comparison: `skip` must be built from the same root path the iterator
            // uses, as RunFolders::settingsFile is.
            if (path == skip)
                continue;
            QFile file(path);
            // A file that cannot be opened fails the test but is still added, with empty content.
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray bytes = file.readAll();
            addBytes(path, bytes);
            // A file with the SQLite header is also opened as a database and dumped through
            // addRows, so its values are searched in row form as well as in the raw bytes. Closing
            // braces in the path are doubled because the path sits inside braces in the connection
            // string.
            if (bytes.startsWith(QByteArray("SQLite format 3\0", 16))) {
                platform::db::Connection db;
                db.open(QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ={") +
                        QString(path).replace(u'}', QStringLiteral("}}")) + u'}');
                addRows(path, db);
            }
        }
    }

    // "place: form of secret" for each secret found.
    QStringList leaks(const QStringList& secrets) const
    {
        // Every secret is tried in every byte form against every item; a hit yields "place: form
        // of secret", such as "standard error: text of Sx7-odbc+Pz55".
        QStringList found;
        for (const QString& secret : secrets)
            for (const auto& [form, bytes] : byteForms(secret))
                for (const auto& [place, content] : m_items)
                    if (content.contains(bytes))
                        found << QStringLiteral("%1: %2 of %3").arg(place, form, secret);
        // The three base64 forms share one label, so two alignments found in the same place would
        // otherwise give the same line twice.
        found.removeDuplicates();
        return found;
    }

    // A plain UTF-8 substring search over all items. It checks that a run did its work, not
    // whether it leaked.
    bool holds(const QString& text) const
    {
        return std::any_of(m_items.begin(), m_items.end(), [&](const auto& item) { return item.second.contains(text.toUtf8()); });
    }

private:
    QList<std::pair<QString, QByteArray>> m_items;
};

// Where the local database password comes from. Every run has the settings file, so SettingsFile
// means only that the environment variable is absent.
enum class Source { Environment, SettingsFile };

// Used in test names, so it returns identifier-safe words.
std::string sourceName(Source source)
{
    return source == Source::Environment ? "Environment" : "SettingsFile";
}

// A run's own folders below one root: home, configuration, cache, data,
// temporary files and the working folder. The settings file holds the settings
// password in both cases; the environment variable is set for Environment only.
class RunFolders {
public:
    // Writes the settings file and records its bytes. addTo compares against this record later, so
    // the file must stay untouched until then.
    explicit RunFolders(Source source) : m_source(source)
    {
        // All folders are created below the temporary root and go with it when the object is
        // destroyed.
        for (const char* name : {"home", "config", "cache", "data", "tmp", "work"})
            QDir().mkpath(path(name));
        QDir().mkpath(path("config") + QStringLiteral("/Velodrix"));
        QFile file(settingsFile());
        file.open(QIODevice::WriteOnly);
        // An INI file with a [Database] section whose Password key holds the settings password.
        file.write("[Database]\nPassword=" + kSettingsPassword.toUtf8() + '\n');
        file.close();
        m_settingsBytes = contents(settingsFile());
    }

    QString path(const char* name) const { return m_root.filePath(QLatin1String(name)); }
    QString root() const { return m_root.path(); }
    QString work() const { return path("work"); }
    // Built from the root path, so it compares equal to the paths the folder scan yields.
    QString settingsFile() const { return path("config") + QStringLiteral("/Velodrix/VelodrixDbSetup.ini"); }
    // The password a run should use: the environment one when it is set, otherwise the settings
    // one. It fills %PW and is checked by SecretsWindowTest.
    QString expectedPassword() const { return m_source == Source::Environment ? kEnvironmentPassword : kSettingsPassword; }

    // NAME -> value for the run.
    QList<std::pair<QString, QString>> variables() const
    {
        // HOME, the XDG folders and TMPDIR point into the root, so whatever a run writes in those
        // places lands where addTo scans.
        QList<std::pair<QString, QString>> set{{QStringLiteral("HOME"), path("home")},
                                               {QStringLiteral("XDG_CONFIG_HOME"), path("config")},
                                               {QStringLiteral("XDG_CACHE_HOME"), path("cache")},
                                               {QStringLiteral("XDG_DATA_HOME"), path("data")},
                                               {QStringLiteral("TMPDIR"), path("tmp")}};
        // An empty value means the variable is absent: the road test skips it after removing the
        // inherited one, and ScopedVariables unsets it.
        set.append({QStringLiteral("VELODRIX_DB_PASSWORD"),
                    m_source == Source::Environment ? kEnvironmentPassword : QString()});
        return set;
    }

    // Everything the run left, the planted settings file checked unchanged instead.
    void addTo(RunTrace& trace) const
    {
        // The planted file is compared byte for byte instead of scanned. It holds the settings
        // password by design and would always count as a leak.
        EXPECT_EQ(contents(settingsFile()), m_settingsBytes) << "the settings file was changed";
        trace.addFolder(root(), settingsFile());
    }

    // For a run as another user: every folder open to it.
    void openToEveryone() const
    {
        // QFile::Permissions(0x7777) sets every read, write and execute bit for owner, user, group
        // and others, on the root and on each folder below it.
        QDirIterator folders(root(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QFile::setPermissions(root(), QFile::Permissions(0x7777));
        while (folders.hasNext())
            QFile::setPermissions(folders.next(), QFile::Permissions(0x7777));
    }

    // A missing or unreadable file reads as empty bytes.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_root;
    Source m_source;
    QByteArray m_settingsBytes;
};

// The copy gets owner read and write, so a run can change it even if the source is read-only.
// QFile::copy does not overwrite, so a path that already holds a file keeps it.
QString copyOfDefaultData(const QString& path)
{
    QFile::copy(QStringLiteral(VELODRIX_DEFAULT_DATA), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// ---- The roads of the two programs, each run as its own process. ----

enum class Program { Setup, Admin };
// Where the road's database is: a local file, the MariaDB test server, or each in turn.
enum class Target { Local, Server, Both };
// What the database the road names holds before the run.
enum class Start { Nothing, DefaultData, EmptyDatabase, EmptyFile, TextFile, Folder, ReadOnlyCopy };

// One road and what it must give. A run passes when its exit code matches, its `shows` text
// (filled like the arguments) is found in the trace, and no secret is found.
struct Road {
    const char* name;
    Program program;
    Target target;
    Start start;
    // Setup: one command line. Admin: the arguments; "DB", "FROM" and "TO"
    // stand for the arguments naming the road's database (as such, as the
    // source, as the target). In every text "%DB" is the local database's
    // path, "%W" the working folder, "%DATA" a fresh copy of the default data,
    // "%PW" the local database password in use.
    QStringList arguments;
    // Compared with the process's exit code; the test also expects a normal exit in every road.
    int exitCode;
    // A text the run printed or stored (in a file or a row): it did its work.
    const char* shows;
    // Server roads only: the run gets kOdbcPassword instead of the server account's password, so
    // it must fail to open the database.
    bool wrongOdbcPassword = false;
};

// The window roads run with the display variables removed by the test body. Texts in `shows` are
// filled like the arguments, so "%W/Documenten" must appear as the real work path.
const Road kRoads[] = {
    // VelodrixDbSetup
    {"Window", Program::Setup, Target::Local, Start::Nothing, {""}, 3, "geen beeldscherm"},
    {"WindowWithDatabase", Program::Setup, Target::Local, Start::DefaultData, {"provider=msaccess|dbpath=%DB"}, 3,
     "geen beeldscherm"},
    {"AccessDefaultData", Program::Setup, Target::Local, Start::DefaultData,
     {"provider=msaccess|dbpath=%DB|savepath=%W/Documenten"}, 0, "%W/Documenten"},
    {"AccessMissingFile", Program::Setup, Target::Local, Start::Nothing,
     {"provider=msaccess|dbpath=%W/missing.mdb|savepath=%W/Documenten"}, 1, "Could not find file"},
    {"AccessEmptyFile", Program::Setup, Target::Local, Start::EmptyFile,
     {"provider=msaccess|dbpath=%DB|savepath=%W/Documenten"}, 1, "kan niet worden geopend"},
    {"AccessTextFile", Program::Setup, Target::Local, Start::TextFile,
     {"provider=msaccess|dbpath=%DB|savepath=%W/Documenten"}, 1, "kan niet worden geopend"},
    {"AccessFolder", Program::Setup, Target::Local, Start::Folder,
     {"provider=msaccess|dbpath=%DB|savepath=%W/Documenten"}, 1, "kan niet worden geopend"},
    {"AccessReadOnlyCopy", Program::Setup, Target::Local, Start::ReadOnlyCopy,
     {"provider=msaccess|dbpath=%DB|savepath=%W/Documenten"}, 1, "De documentmap kon niet worden opgeslagen"},
    {"SqlServerUnreachable", Program::Setup, Target::Local, Start::Nothing,
     {"provider=sql|server=127.0.0.1|database=Velodrix|savepath=%W/Documenten"}, 1, "kan niet worden geopend"},
    {"SqlServerRefusedName", Program::Setup, Target::Local, Start::Nothing,
     {"provider=sql|server={127.0.0.1;}|database=Velodrix|savepath=%W/Documenten"}, 1, "mag geen"},
    {"UnknownProvider", Program::Setup, Target::Local, Start::Nothing,
     {"provider=oracle|dbpath=%W/x|savepath=%W/y"}, 1, "Not yet implemented"},
    {"RegisterAddIn", Program::Setup, Target::Local, Start::Nothing, {"unregister=all|register=Word"}, 0,
     "VelodrixAddIn.clsConnect"},
    {"BadOption", Program::Setup, Target::Local, Start::Nothing, {"bogus=1"}, 2, "is niet bekend"},
    {"TooLongLine", Program::Setup, Target::Local, Start::Nothing, {QString(32767, u'|')}, 2, "te lang"},

    // velodrix-db without a database
    {"Help", Program::Admin, Target::Local, Start::Nothing, {"--help"}, 0, "VELODRIX_DB_PASSWORD"},
    {"HelpOfACommand", Program::Admin, Target::Local, Start::Nothing, {"help", "import"}, 0, "--skip-existing"},
    {"CommandHelp", Program::Admin, Target::Local, Start::Nothing, {"upgrade", "--help"}, 0, "--dry-run"},
    {"Version", Program::Admin, Target::Local, Start::Nothing, {"--version"}, 0, "schema version"},
    {"UnknownCommand", Program::Admin, Target::Local, Start::Nothing, {"bogus"}, 2, "unknown command"},
    {"Create", Program::Admin, Target::Local, Start::Nothing, {"create", "%W/New.mdb"}, 0, "Created"},
    {"CreateJson", Program::Admin, Target::Local, Start::Nothing, {"create", "--json", "%W/New.mdb"}, 0, "\"version\""},
    // The message masks the password in use, even in a path: it is the one planted.
    {"MissingFile", Program::Admin, Target::Local, Start::Nothing, {"status", "%W/%PW.mdb"}, 1, "/***.mdb: no such file"},
    {"NotADatabase", Program::Admin, Target::Local, Start::TextFile, {"status", "DB"}, 1, "cannot open"},
    {"PasswordInTheConnectionString", Program::Admin, Target::Local, Start::Nothing,
     {"status", "--odbc", "Driver={MariaDB Unicode};Server=127.0.0.1;Database=velodrix_x;Pwd=" + kOdbcPassword}, 2,
     "leave the password out"},

    // velodrix-db on a local file and on the test server
    {"Status", Program::Admin, Target::Both, Start::DefaultData, {"status", "DB"}, 0, "Schema version:"},
    {"StatusJson", Program::Admin, Target::Both, Start::DefaultData, {"status", "--json", "DB"}, 0, "\"engine\""},
    {"UpgradeDryRun", Program::Admin, Target::Both, Start::DefaultData, {"upgrade", "--dry-run", "DB"}, 0, "-- Step "},
    {"UpgradeDryRunJson", Program::Admin, Target::Both, Start::DefaultData,
     {"upgrade", "--dry-run", "--json", "DB"}, 0, "\"statements\""},
    {"Upgrade", Program::Admin, Target::Both, Start::DefaultData, {"upgrade", "DB"}, 0, "Upgraded "},
    {"UpgradeJson", Program::Admin, Target::Both, Start::DefaultData, {"upgrade", "--json", "DB"}, 0, "\"steps\""},
    {"SettingsList", Program::Admin, Target::Both, Start::DefaultData, {"settings", "DB"}, 0, "Build/DbVersion = "},
    {"SettingsListJson", Program::Admin, Target::Both, Start::DefaultData,
     {"settings", "--json", "DB", "list"}, 0, "\"DbVersion\""},
    {"SettingsGet", Program::Admin, Target::Both, Start::DefaultData,
     {"settings", "DB", "get", "Build", "DbVersion"}, 0, "1."},
    {"SettingsGetJson", Program::Admin, Target::Both, Start::DefaultData,
     {"settings", "--json", "DB", "get", "Build", "DbVersion"}, 0, "\"value\""},
    {"SettingsSet", Program::Admin, Target::Both, Start::DefaultData,
     {"settings", "DB", "set", "Storage", "DocumentPath", "%W/Documenten"}, 0, "%W/Documenten"},
    {"SettingsSetJson", Program::Admin, Target::Both, Start::DefaultData,
     {"settings", "--json", "DB", "set", "Storage", "DocumentPath", "%W/Documenten"}, 0, "\"value\""},
    {"ImportInto", Program::Admin, Target::Both, Start::DefaultData,
     {"import", "--from", "%DATA", "TO", "--skip-existing"}, 0, "al aanwezig"},
    {"ImportFrom", Program::Admin, Target::Both, Start::DefaultData,
     {"import", "FROM", "--to", "%DATA", "--skip-existing", "--json"}, 0, "\"tables\""},
    {"ImportIntoEmpty", Program::Admin, Target::Server, Start::EmptyDatabase, {"import", "--from", "%DATA", "TO", "--json"}, 0,
     "\"copied\""},
    {"WrongPassword", Program::Admin, Target::Server, Start::EmptyDatabase, {"status", "DB"}, 1, "cannot open", true},
    {"ServerUnreachable", Program::Admin, Target::Server, Start::Nothing,
     {"status", "--odbc", "Driver={MariaDB Unicode};Server=127.0.0.1;Port=1;Database=velodrix_x"}, 1, "cannot open"},
    {"NoSuchDriver", Program::Admin, Target::Server, Start::Nothing,
     {"status", "--odbc", "Driver={No Such Driver};Server=127.0.0.1;Database=velodrix_x"}, 1, "cannot open"},
    {"NoSuchDataSource", Program::Admin, Target::Server, Start::Nothing, {"status", "--dsn", "VelodrixNone"}, 1,
     "cannot open"},
};

// A road on one target with one source of the local database password.
struct RoadCase {
    const Road* road;
    Target target;
    Source source;
};

// Status on the server with the environment password gives Admin_Status_Server_Environment. On a
// local file with the settings password it gives Admin_Status_SettingsFile; local cases carry no
// target word.
std::string roadCaseName(const RoadCase& c)
{
    return std::string(c.road->program == Program::Setup ? "Setup_" : "Admin_") + c.road->name +
           (c.target == Target::Server ? "_Server_" : "_") + sourceName(c.source);
}

// Lets gtest print a case by the same name instead of as raw bytes.
void PrintTo(const RoadCase& c, std::ostream* os)
{
    *os << roadCaseName(c);
}

// A road marked Both gives a Local and a Server case; any other road gives only the target it
// names. Each case then runs with both password sources, so Status gives four cases and Help two.
std::vector<RoadCase> allRoadCases()
{
    std::vector<RoadCase> cases;
    for (const Road& road : kRoads)
        for (Target target : {Target::Local, Target::Server})
            if (road.target == target || road.target == Target::Both)
                for (Source source : {Source::Environment, Source::SettingsFile})
                    cases.push_back({&road, target, source});
    return cases;
}

class SecretsRoadTest : public ::testing::TestWithParam<RoadCase> {
protected:
    void SetUp() override
    {
        // Only server cases need the MariaDB test server; local ones run without it.
        if (GetParam().target == Target::Server)
            VELODRIX_REQUIRE_MARIADB();
    }
    const Road& road() const { return *GetParam().road; }

    // Makes the database the road names.
    void prepare()
    {
        // Set in every case, so %DB and named() have a path even when nothing is made there.
        m_database = folders.work() + QStringLiteral("/Velodrix.mdb");
        switch (road().start) {
        case Start::Nothing:
            return;
        case Start::DefaultData:
        case Start::EmptyDatabase:
            // On the server the database is an AdminDatabase, either with default data or empty.
            // Once m_server is set, named() gives ODBC arguments instead of the file path.
            if (GetParam().target == Target::Server) {
                m_server = std::make_unique<AdminDatabase>(Engine::MariaDb, road().start == Start::DefaultData
                                                                                ? AdminDatabase::Start::DefaultData
                                                                                : AdminDatabase::Start::Empty);
                return;
            }
            copyOfDefaultData(m_database);
            return;
        case Start::EmptyFile:
            // Opening for writing creates a zero-length file.
            QFile(m_database).open(QIODevice::WriteOnly);
            return;
        case Start::TextFile: {
            QFile file(m_database);
            file.open(QIODevice::WriteOnly);
            file.write("Dit is geen database.\n");
            return;
        }
        case Start::Folder:
            // A directory stands where the database file is expected.
            QDir().mkpath(m_database);
            return;
        case Start::ReadOnlyCopy: {
            // The copy goes in a folder of its own, so the test body can make that folder
            // read-only without touching the work folder.
            const QString folder = folders.work() + QStringLiteral("/readonly");
            QDir().mkpath(folder);
            m_database = copyOfDefaultData(folder + QStringLiteral("/Velodrix.mdb"));
            QFile::setPermissions(m_database, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            return;
        }
        }
    }

    QStringList named(const QString& role) const
    {
        // For role "to" on the server this gives --to-odbc and the server's connection argument,
        // the second item of its own argument list. Locally it gives --to and the file path. An
        // empty role gives --odbc, or the bare path.
        if (m_server)
            return {role.isEmpty() ? QStringLiteral("--odbc") : QStringLiteral("--%1-odbc").arg(role),
                    m_server->arguments().at(1)};
        return role.isEmpty() ? QStringList{m_database} : QStringList{QStringLiteral("--") + role, m_database};
    }

    QString filled(QString text)
    {
        // A fresh copy of the default data is made only when the text names %DATA.
        if (text.contains(QStringLiteral("%DATA")))
            text.replace(QStringLiteral("%DATA"), copyOfDefaultData(folders.work() + QStringLiteral("/Data.mdb")));
        // %PW becomes the expected password, so a road can put it in a path and check that the
        // message masks it.
        return text.replace(QStringLiteral("%DB"), m_database)
            .replace(QStringLiteral("%W"), folders.work())
            .replace(QStringLiteral("%PW"), folders.expectedPassword());
    }

    QStringList arguments()
    {
        QStringList arguments;
        // DB, FROM and TO are replaced only as whole arguments. On the server, ImportInto becomes:
        // import --from <work>/Data.mdb --to-odbc <connection> --skip-existing.
        for (const QString& argument : road().arguments) {
            if (argument == u"DB")
                arguments << named({});
            else if (argument == u"FROM" || argument == u"TO")
                arguments << named(argument.toLower());
            else
                arguments << filled(argument);
        }
        return arguments;
    }

    // Built for each test from the case's source; its temporary root goes when the fixture does.
    RunFolders folders{GetParam().source};
    QString m_database;
    std::unique_ptr<AdminDatabase> m_server;
};

TEST_P(SecretsRoadTest, LeavesNoPasswordInWhatTheRunProduced)
{
    prepare();
    const QStringList programArguments = arguments();

    // Inherited display, server-address and password variables are removed, so a run sees only the
    // values this test sets.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "VELODRIX_TEST_MYSQL",
                             "VELODRIX_DB_PASSWORD", "VELODRIX_ODBC_PASSWORD"})
        environment.remove(QString::fromLatin1(name));
    for (const auto& [name, value] : folders.variables())
        if (!value.isEmpty())
            environment.insert(name, value);
    // Every run gets an ODBC password in its environment: the server account's for server roads
    // that expect success, otherwise kOdbcPassword, which the scan also searches for.
    const bool rightServerPassword = GetParam().target == Target::Server && !road().wrongOdbcPassword;
    environment.insert(QStringLiteral("VELODRIX_ODBC_PASSWORD"), rightServerPassword ? serverPassword() : kOdbcPassword);

    // As root every file is writable: the read-only road runs as another user.
    QStringList command;
    const QString readOnlyFolder = QFileInfo(m_database).absolutePath();
    // setpriv switches real and effective user and group to 65534 and clears supplementary groups
    // before the program starts. The run's folders are first opened so that user can write in
    // them.
    if (road().start == Start::ReadOnlyCopy) {
        if (geteuid() == 0) {
            command = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
            folders.openToEveryone();
        }
        // The copy's folder becomes read and execute only, so nothing can be created, renamed or
        // removed in it.
        QFile::setPermissions(readOnlyFolder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                                  QFile::ReadOther | QFile::ExeOther);
    }
    // The program path follows any setpriv words; takeFirst below splits off the first word as the
    // executable.
    command << (road().program == Program::Setup ? QStringLiteral(VELODRIX_PROGRAM) : testsupport::adminProgramPath());
    command << programArguments;

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folders.work());
    // Standard input is the null device, so a program that reads input gets end-of-file instead of
    // waiting.
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(command.takeFirst(), command);
    // Two minutes at most; a run that has not finished by then ends the test here.
    ASSERT_TRUE(program.waitForFinished(120000));
    const QByteArray out = program.readAllStandardOutput();
    const QByteArray err = program.readAllStandardError();
    // Owner write access is restored so the temporary root, including this folder, can be removed
    // afterwards.
    if (road().start == Start::ReadOnlyCopy)
        QFile::setPermissions(readOnlyFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The trace holds both output streams, every file under the run's root except the settings
    // file, and, for server roads, the server database's rows.
    RunTrace trace;
    trace.addBytes(QStringLiteral("standard output"), out);
    trace.addBytes(QStringLiteral("standard error"), err);
    folders.addTo(trace);
    if (m_server)
        trace.addRows(QStringLiteral("server database"), m_server->connection());

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), road().exitCode) << err.toStdString();
    // `shows` is filled like the arguments, so texts with %W match the real work path.
    EXPECT_TRUE(trace.holds(filled(QString::fromUtf8(road().shows))))
        << "the road did not do its work: " << out.left(2000).toStdString() << err.left(2000).toStdString();
    EXPECT_EQ(trace.leaks(allSecrets()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Roads, SecretsRoadTest, ::testing::ValuesIn(allRoadCases()),
                         [](const auto& info) { return roadCaseName(info.param); });

// ---- The setup window, in this process, with scripted message boxes. ----

// Sets variables for the length of the object ("" removes one).
class ScopedVariables {
public:
    // Each previous value is saved before the change, as nullopt when the variable was unset, so
    // the destructor can tell unset apart from set-but-empty.
    explicit ScopedVariables(const QList<std::pair<QString, QString>>& variables)
    {
        for (const auto& [name, value] : variables) {
            const QByteArray key = name.toLatin1();
            m_previous.append({key, qEnvironmentVariableIsSet(key) ? std::optional(qgetenv(key)) : std::nullopt});
            if (value.isEmpty())
                qunsetenv(key);
            else
                qputenv(key, value.toLocal8Bit());
        }
    }
    ~ScopedVariables()
    {
        // Each variable gets its saved value back, or is removed if it had none.
        for (const auto& [key, value] : m_previous)
            value ? qputenv(key, *value) : qunsetenv(key);
    }
    // Not copyable, so the restore runs exactly once.
    ScopedVariables(const ScopedVariables&) = delete;
    ScopedVariables& operator=(const ScopedVariables&) = delete;

private:
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_previous;
};

class SecretsWindowTest : public ::testing::TestWithParam<Source> {};

TEST_P(SecretsWindowTest, ShowsNoPasswordInAnyMessage)
{
    // Same planted folders as the road test, but the code runs in this process, with the variables
    // and the settings folder set for the test's length.
    RunFolders folders(GetParam());
    const ScopedVariables variables(folders.variables());
    const testsupport::ScopedSettingsFolder settingsFolder(folders.path("config"));
    // Stops the test if the code reads another password; a clean scan would then prove nothing.
    ASSERT_EQ(DatabasePassword::accessPassword(), folders.expectedPassword()) << "the planted password is not the one in use";

    const QString database = copyOfDefaultData(folders.work() + QStringLiteral("/Velodrix.mdb"));
    const QString documents = folders.work() + QStringLiteral("/Documenten");
    const QString text = folders.work() + QStringLiteral("/text.mdb");
    const QString empty = folders.work() + QStringLiteral("/empty.mdb");
    const QString missing = folders.work() + QStringLiteral("/missing.mdb");
    QFile file(text);
    file.open(QIODevice::WriteOnly);
    file.write("Dit is geen database.\n");
    file.close();
    QFile(empty).open(QIODevice::WriteOnly);
    // The work folder itself is one of the unopenable paths: a directory given as the database.
    const QStringList unopenable{missing, empty, text, folders.work()};

    // The scripted interface records message boxes and status lines instead of showing them, and
    // it is installed only for this scope.
    platform::ui::ScriptedUserInterface scripted;
    scripted.setCanShowWindows(true);
    const platform::ui::ScopedUserInterface installed(scripted);
    RunTrace trace;
    {
        // Window mode with a preset database, as the program opens it.
        ProgramRoads roads;
        // Every preset, whether it opens or not, must still leave the window open.
        for (const QString& preset : QStringList{database} + unopenable)
            EXPECT_TRUE(MainDbSetup::Main(QStringLiteral("provider=msaccess|dbpath=") + preset, roads).windowOpen);
    }
    {
        frmDbSetup window;
        window.show();
        // The same paths go through the window's own setter, so each unopenable path is reported a
        // second time.
        window.fncSetDb(database, QStringLiteral("msaccess"));
        for (const QString& path : unopenable)
            window.fncSetDb(path, QStringLiteral("msaccess"));
        window.findChild<QLineEdit*>(QStringLiteral("txtDir"))->setText(documents);
        // Whatever these buttons show or write is caught by the scripted interface or by the
        // folder scan.
        for (const char* button : {"cmdSetNew", "cmdSetStartOptions", "cmdRegister"})
            window.findChild<QPushButton*>(QLatin1String(button))->click();
        trace.addText(QStringLiteral("window title"), window.windowTitle());
        for (const QLineEdit* edit : window.findChildren<QLineEdit*>())
            trace.addText(QStringLiteral("text box ") + edit->objectName(), edit->text());
    }
    // The default-data import of the server road, from a folder without it and from one where it is no database.
    platform::db::Connection target;
    target.open(QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=") + database);
    // The data folder holds no VelodrixDb.mdb. The cache folder then gets the text file under that
    // name.
    MainDbSetup::fncImportDefaultData(target, folders.path("data"));
    QFile::copy(text, folders.path("cache") + QStringLiteral("/VelodrixDb.mdb"));
    MainDbSetup::fncImportDefaultData(target, folders.path("cache"));
    target.close();

    // Every message box's title and text, and every status line, becomes a trace item.
    for (const auto& call : scripted.calls())
        trace.addText(QStringLiteral("message box"), call.title + u'\n' + call.text);
    for (const QString& line : scripted.statusLines())
        trace.addText(QStringLiteral("status line"), line);
    folders.addTo(trace);

    // Each database that cannot be opened was said, twice; the folder was stored.
    EXPECT_EQ(scripted.messages().filter(QStringLiteral("kan niet worden geopend")).size(), 2 * unopenable.size())
        << scripted.messages().join(u'\n').toStdString();
    // Besides the 8 reports for the 4 unopenable paths, exactly two more messages are expected, 10
    // in all.
    EXPECT_EQ(scripted.messages().size(), 2 * unopenable.size() + 2) << scripted.messages().join(u'\n').toStdString();
    // The documents folder typed into txtDir must appear somewhere in the trace.
    EXPECT_TRUE(trace.holds(documents));
    EXPECT_EQ(trace.leaks(allSecrets()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Sources, SecretsWindowTest, ::testing::Values(Source::Environment, Source::SettingsFile),
                         [](const auto& info) { return sourceName(info.param); });

// The scan finds a secret wherever it is planted, so that a clean scan means something.
TEST(SecretsScan, FindsAPlantedSecretInAnOutputAFileAndARow)
{
    // SettingsFile source: the settings password is planted, and it must not be reported through
    // the skipped settings file.
    RunFolders folders(Source::SettingsFile);
    const QString secret = kOdbcPassword;

    RunTrace output;
    output.addBytes(QStringLiteral("standard error"), "cannot open: " + secret.toUtf8() + '\n');
    // Only the text form matches; no other byte form of the secret occurs in this output.
    EXPECT_EQ(output.leaks({secret}), QStringList{"standard error: text of " + secret});

    QFile file(folders.work() + QStringLiteral("/journal"));
    file.open(QIODevice::WriteOnly);
    // The one-byte "x" puts the UTF-16 bytes at an odd offset. The "q" shifts the secret's base64
    // by one byte, so only the skip-2 form of byteForms matches: the 13-byte secret becomes 11
    // bytes, chopped to 9.
    file.write(QByteArray("x", 1) + QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2) + '\n' +
               ("q" + secret.toUtf8()).toBase64());
    file.close();
    RunTrace files;
    folders.addTo(files);
    // Exactly the UTF-16LE line and the base64 line are expected, in the order the forms appear in
    // byteForms.
    EXPECT_EQ(files.leaks({secret}), (QStringList{file.fileName() + ": UTF-16LE of " + secret,
                                                  file.fileName() + ": base64 of " + secret}));
    // The settings file holds this password but is skipped, so it must not be reported.
    EXPECT_EQ(files.leaks({kSettingsPassword}), QStringList()) << "the planted settings file is not scanned";

    // A database copy in the data folder, given a row that holds the secret, exercises the row
    // dump.
    const QString database = copyOfDefaultData(folders.path("data") + QStringLiteral("/Velodrix.mdb"));
    {
        platform::db::Connection db;
        db.open(QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=") + database);
        // The secret is stored as a settings value, under the section and key named in the
        // statement.
        db.execute("insert into tblSettings (Section, SKey, [Value]) values ('Database', 'Password', '" + secret + "')");
    }
    RunTrace rows;
    folders.addTo(rows);
    // The ", rows of tblSettings" label is made only by addRows, so this checks the row dump and
    // not just the raw file bytes.
    EXPECT_TRUE(rows.leaks({secret}).contains(database + ", rows of tblSettings: text of " + secret))
        << rows.leaks({secret}).join(u'\n').toStdString();
}

}  // namespace
