// Every command of velodrix-db on a local database file and on MariaDB, run
// in this process with its streams in buffers.
#include "admin/AdminRun.h"

#include "import/ImportTableList.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using testsupport::AdminDatabase;
using testsupport::Engine;
using testsupport::runAdmin;

namespace {

// The versions reached by each upgrade step from 1.0.8, in order. These ten entries match the "10
// pending" that status reports.
const QStringList kStepsFrom108 = {"1.0.9", "1.1.0", "1.1.1", "1.1.2", "1.1.3",
                                   "1.1.4", "1.1.5", "1.1.6", "1.1.7", "1.1.8"};

// The fixture runs each test on both engines, a local file and a server.
class AdminCommands : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // Server runs need a reachable server, checked before the test body.
        if (GetParam() == Engine::MariaDb)
            VELODRIX_REQUIRE_MARIADB();
    }
    bool onMySql() const { return GetParam() == Engine::MariaDb; }

    // Builds a command line as head words, then the arguments that name db, then tail. For
    // example, {"settings"} plus db plus {"get","Storage","DocumentPath"} puts the database before
    // the action.
    static QStringList with(const AdminDatabase& db, QStringList head, const QStringList& tail = {})
    {
        return head + db.arguments() + tail;
    }
    // Text that is not a JSON object gives an empty object, so the lookups that follow fail their
    // comparisons instead of crashing.
    static QJsonObject json(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }
};

TEST_P(AdminCommands, StatusBeforeAndAfterUpgradeAndASecondUpgradeRunsNoStep)
{
    // The default data starts at schema version 1.0.8, as the first status checks show.
    AdminDatabase db(GetParam(), AdminDatabase::Start::DefaultData);

    const auto before = runAdmin(with(db, {"status"}));
    ASSERT_EQ(before.status, 0) << before.err.toStdString();
    EXPECT_TRUE(before.out.contains("Schema version:  1.0.8\n")) << before.out.toStdString();
    EXPECT_TRUE(before.out.contains("Binders:         yes\n"));
    // Only the first of the ten pending lines is matched, and its column spacing must be exact.
    EXPECT_TRUE(before.out.contains("Upgrade steps:   10 pending, to 1.1.8\n  1.0.8  -> 1.0.9   pending\n"));
    EXPECT_TRUE(before.out.contains("Shape:           as version 1.0.8 should be\n")) << before.out.toStdString();
    EXPECT_TRUE(before.out.contains(onMySql() ? "Engine:          MySQL/MariaDB server\n"
                                              : "Engine:          local database file\n"));

    // The steps that status plans, read from its JSON, must equal the ten versions in order.
    const auto planned = json(runAdmin(with(db, {"status", "--json"})).out);
    QStringList plannedVersions;
    for (const auto& step : planned["pendingSteps"].toArray())
        plannedVersions << step.toObject()["to"].toString();
    EXPECT_EQ(plannedVersions, kStepsFrom108);
    EXPECT_EQ(planned["version"].toString(), "1.0.8");

    // The steps the engine takes are the steps status announced.
    const auto upgrade = runAdmin(with(db, {"upgrade", "--json"}));
    ASSERT_EQ(upgrade.status, 0) << upgrade.err.toStdString();
    const QJsonObject ran = json(upgrade.out);
    EXPECT_EQ(ran["from"].toString(), "1.0.8");
    EXPECT_EQ(ran["to"].toString(), "1.1.8");
    EXPECT_EQ(ran["steps"].toArray().toVariantList().size(), kStepsFrom108.size());
    QStringList taken;
    for (const auto& version : ran["steps"].toArray())
        taken << version.toString();
    EXPECT_EQ(taken, kStepsFrom108);
    // After the upgrade the translation table holds 590 rows. The same count after the second
    // upgrade shows that no seeding step ran twice.
    EXPECT_EQ(db.count("tblTranslations"), 590);

    const auto after = runAdmin(with(db, {"status"}));
    EXPECT_EQ(after.status, 0);
    EXPECT_TRUE(after.out.contains("Schema version:  1.1.8\n")) << after.out.toStdString();
    EXPECT_TRUE(after.out.contains("Upgrade steps:   none pending\n"));
    EXPECT_TRUE(after.out.contains("Shape:           as version 1.1.8 should be\n")) << after.out.toStdString();

    // On a database already at 1.1.8, upgrade succeeds and reports that there is no step to run.
    const auto again = runAdmin(with(db, {"upgrade"}));
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.endsWith(" is at version 1.1.8; no step to run.\n")) << again.out.toStdString();
    EXPECT_EQ(db.count("tblTranslations"), 590);

    // A local file gets a copy named after its old version, next to it. On a server the JSON
    // "backup" field is null.
    if (!onMySql()) {
        // The copy taken before the run opens and holds the version the file had.
        const QString backup = ran["backup"].toString();
        EXPECT_TRUE(backup.endsWith("/test-1.0.8-backup.mdb")) << backup.toStdString();
        const auto old = runAdmin({"status", backup});
        EXPECT_EQ(old.status, 0) << old.err.toStdString();
        EXPECT_TRUE(old.out.contains("Schema version:  1.0.8\n")) << old.out.toStdString();
    } else {
        EXPECT_TRUE(ran["backup"].isNull());
    }
}

TEST_P(AdminCommands, StatusNamesWhatDiffersFromTheVersionsShape)
{
    AdminDatabase db(GetParam(), AdminDatabase::Start::DefaultData);
    // One extra table and one extra column are added, with the column syntax chosen per engine.
    // Status must then report exactly these 2 differences.
    db.connection().execute("CREATE TABLE tblLocalNotes (Id INTEGER PRIMARY KEY, Note TEXT(50))");
    db.connection().execute(onMySql() ? "ALTER TABLE tblTree ADD Colour Char(10)" : "ALTER TABLE tblTree ADD COLUMN Colour TEXT(10)");

    const auto status = runAdmin(with(db, {"status"}));
    ASSERT_EQ(status.status, 0) << status.err.toStdString();
    EXPECT_TRUE(status.out.contains("Shape:           2 difference(s) from version 1.0.8\n")) << status.out.toStdString();
    // The match ignores case, since the engine may report table and column names in a different
    // case.
    EXPECT_TRUE(status.out.contains(QRegularExpression("\n  extra table    tblLocalNotes\n", QRegularExpression::CaseInsensitiveOption)));
    EXPECT_TRUE(status.out.contains(QRegularExpression("\n  extra column   tblTree.Colour\n", QRegularExpression::CaseInsensitiveOption)));
}

TEST_P(AdminCommands, DryRunPrintsEachStepsStatementsAndChangesNothing)
{
    AdminDatabase db(GetParam(), AdminDatabase::Start::DefaultData);
    // Only a local file has bytes to compare. On the server the checksum stays empty and is never
    // read.
    const QByteArray checksum = onMySql() ? QByteArray() : testsupport::fileChecksum(db.path());
    const long long settingsRows = db.count("tblSettings");

    const auto dry = runAdmin(with(db, {"upgrade", "--dry-run"}));
    ASSERT_EQ(dry.status, 0) << dry.err.toStdString();
    for (int i = 0; i < kStepsFrom108.size(); ++i) {
        // Step i starts at the previous entry, or at 1.0.8 for the first. For i=1 the header is
        // "-- Step 1.0.9 -> 1.1.0 (".
        const QString from = i == 0 ? "1.0.8" : kStepsFrom108[i - 1];
        EXPECT_TRUE(dry.out.contains("\n-- Step " + from + " -> " + kStepsFrom108[i] + " (")) << i;
    }
    EXPECT_TRUE(dry.out.contains("ALTER TABLE tblDocument ADD COLUMN DocGuid Text(38);\n"));
    if (onMySql()) {
        // Only the server's statements carry the index with a prefix length on DocGuid.
        EXPECT_TRUE(dry.out.contains("CREATE INDEX indDocGuid on tblDocument (DocGuid(38));\n")) << dry.out.toStdString();
    }

    // Nothing changed: the same bytes on a local file; on the server the same version, rows and tables.
    if (!onMySql()) {
        EXPECT_EQ(testsupport::fileChecksum(db.path()), checksum);
    }
    EXPECT_EQ(db.count("tblSettings"), settingsRows);
    const auto status = runAdmin(with(db, {"status"}));
    EXPECT_TRUE(status.out.contains("Schema version:  1.0.8\n"));
    EXPECT_TRUE(status.out.contains("Shape:           as version 1.0.8 should be\n")) << status.out.toStdString();
}

TEST_P(AdminCommands, SettingsGetSetAndListThroughTheStore)
{
    AdminDatabase db(GetParam(), AdminDatabase::Start::DefaultData);
    const long long rows = db.count("tblSettings");
    // The folder has an apostrophe and a space, so the value must come back unchanged through
    // quoting in the store.
    const QString folder = "/srv/velodrix/O'Brien docs";

    const auto set = runAdmin(with(db, {"settings"}, {"set", "Storage", "DocumentPath", folder}));
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_TRUE(set.out.isEmpty());
    // Setting a new key adds exactly one row and prints nothing.
    EXPECT_EQ(db.count("tblSettings"), rows + 1);
    const auto get = runAdmin(with(db, {"settings"}, {"get", "Storage", "DocumentPath"}));
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, folder + '\n');

    // A second write changes that row only.
    runAdmin(with(db, {"settings"}, {"set", "Storage", "DocumentPath", "/srv/other"}));
    // Setting the same key again updates its row, so the count stays at rows + 1.
    EXPECT_EQ(db.count("tblSettings"), rows + 1);
    EXPECT_EQ(runAdmin(with(db, {"settings"}, {"get", "Build", "DbVersion"})).out, "1.0.8\n");

    const auto list = runAdmin(with(db, {"settings"}));
    EXPECT_EQ(list.status, 0) << list.err.toStdString();
    // The entry must be a whole line: either the first line or one that follows a newline.
    EXPECT_TRUE(list.out.contains("\nStorage/DocumentPath = /srv/other\n") ||
                list.out.startsWith("Storage/DocumentPath = /srv/other\n")) << list.out.toStdString();
    EXPECT_TRUE(list.out.contains("Build/DbVersion = 1.0.8\n"));
    // The plain listing prints one line per settings row, and the JSON listing has one entry per
    // row.
    EXPECT_EQ(list.out.count('\n'), rows + 1);
    const auto listed = json(runAdmin(with(db, {"settings", "--json"})).out);
    EXPECT_EQ(listed["settings"].toArray().size(), rows + 1);

    // A missing key exits with 1, prints nothing to the output and writes one error line.
    const auto missing = runAdmin(with(db, {"settings"}, {"get", "Storage", "NoSuchKey"}));
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_EQ(missing.err.count('\n'), 1);
}

// A new server database gets the schema and every row; a local file made by
// create holds the default rows already (at the newest version), and
// --skip-existing adds none of a source at that version.
TEST_P(AdminCommands, ImportOfTheDefaultDataIntoANewDatabaseCopiesEveryRow)
{
    AdminDatabase target(GetParam(), AdminDatabase::Start::Empty);
    QTemporaryDir folder;
    QString sourcePath = VELODRIX_DEFAULT_DATA;
    // On a local file the empty target is removed and made again by create, which refuses an
    // existing path, and then reopened. The source becomes a second new file at the newest
    // version. The server keeps the default data as its source.
    if (!onMySql()) {
        QFile::remove(target.path());
        ASSERT_EQ(runAdmin({"create", target.path()}).status, 0);
        target.reopen();
        sourcePath = folder.filePath("newest.mdb");
        ASSERT_EQ(runAdmin({"create", sourcePath}).status, 0);
    }
    // The server target is named by its connection string, arguments()[1], through --to-odbc. A
    // local target needs --skip-existing because create already filled it.
    const auto import = runAdmin(QStringList{"import", "--from", sourcePath} +
                                 (onMySql() ? QStringList{"--to-odbc", target.arguments()[1]}
                                            : QStringList{"--to", target.path(), "--skip-existing"}));
    ASSERT_EQ(import.status, 0) << import.err.toStdString();
    // The import prints one line per imported table: 16 lines.
    EXPECT_EQ(import.out.count('\n'), 16) << import.out.toStdString();

    platform::db::Connection source;
    source.open(QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=") + sourcePath);
    long long total = 0;
    // Each table in the import list must hold as many rows in the target as in the source.
    for (const auto& entry : kImportTables) {
        const QString table = QString::fromUtf16(entry.table);
        const long long rows = source.session()->run("select count(*) from " + table).rows[0][0].toLongLong();
        EXPECT_EQ(target.count(table), rows) << table.toStdString();
        total += rows;
    }
    // More than 16 rows in all rules out an import that copied next to nothing.
    EXPECT_GT(total, 16);
}

TEST(AdminCreate, MakesAFileAtTheNewestVersionAndRefusesAnExistingPath)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("new.mdb");
    const auto created = runAdmin({"create", path});
    ASSERT_EQ(created.status, 0) << created.err.toStdString();
    EXPECT_EQ(created.out, "Created " + path + " at version 1.1.8.\n");
    // The folder must hold only new.mdb: no hidden or temporary file may be left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"new.mdb"});
    const auto status = runAdmin({"status", path});
    EXPECT_TRUE(status.out.contains("Schema version:  1.1.8\n")) << status.out.toStdString();
    EXPECT_TRUE(status.out.contains("Shape:           as version 1.1.8 should be\n")) << status.out.toStdString();

    // The checksum taken before the second create shows the refusal left the file's bytes
    // unchanged.
    const QByteArray checksum = testsupport::fileChecksum(path);
    const auto again = runAdmin({"create", path});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "velodrix-db create: " + path + " exists already; create makes new files only\n");
    EXPECT_EQ(testsupport::fileChecksum(path), checksum);
}

// What upgrade leaves alone: a database without the application schema, and
// a version this program does not know (a newer program's). Each is one line
// and exit status 1; nothing changes.
TEST_P(AdminCommands, UpgradeLeavesAloneWhatItCannotUpgrade)
{
    // An Empty database has no tblSettings, which both status and upgrade report.
    AdminDatabase empty(GetParam(), AdminDatabase::Start::Empty);
    EXPECT_TRUE(runAdmin(with(empty, {"status"})).out.contains("Schema version:  none (no tblSettings"));
    const auto noSchema = runAdmin(with(empty, {"upgrade"}));
    EXPECT_EQ(noSchema.status, 1);
    EXPECT_TRUE(noSchema.err.endsWith(" holds no application schema (no tblSettings); nothing to upgrade\n"))
        << noSchema.err.toStdString();

    AdminDatabase newer(GetParam(), AdminDatabase::Start::DefaultData);
    // The unknown version 2.0 is written through the settings command itself.
    ASSERT_EQ(runAdmin(with(newer, {"settings"}, {"set", "Build", "DbVersion", "2.0"})).status, 0);
    const long long settingsRows = newer.count("tblSettings");
    EXPECT_TRUE(runAdmin(with(newer, {"status"})).out.contains(
        "Schema version:  2.0 (unknown to this program: an upgrade leaves it alone)\n"));
    const auto unknown = runAdmin(with(newer, {"upgrade"}));
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err.count('\n'), 1);
    EXPECT_TRUE(unknown.err.endsWith(" records schema version '2.0', which this program does not know; nothing was "
                                     "changed\n"))
        << unknown.err.toStdString();
    EXPECT_EQ(runAdmin(with(newer, {"settings"}, {"get", "Build", "DbVersion"})).out, "2.0\n");
    EXPECT_EQ(newer.count("tblSettings"), settingsRows);
    if (GetParam() == Engine::LocalFile) {
        // A local file gets no backup copy for a version that upgrade leaves alone.
        EXPECT_FALSE(QFile::exists(QFileInfo(newer.path()).dir().filePath("test-2.0-backup.mdb")));
    }
}

// A data source of the user's ODBC configuration names a database as well as
// a connection string does.
TEST(AdminDataSource, NamesAServerDatabase)
{
    VELODRIX_REQUIRE_MARIADB();
    AdminDatabase db(Engine::MariaDb, AdminDatabase::Start::DefaultData);
    // The server's connection string is parsed so its driver, server, port, database and user can
    // be written into a data source entry. The password is not written.
    const platform::db::ConnectionString server(db.arguments()[1]);
    QTemporaryDir home;  // the user's ODBC configuration
    QFile ini(home.filePath("odbc.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[VelodrixAdminTest]\nDriver=%1\nServer=%2\nPort=%3\nDatabase=%4\nUid=%5\n")
                  .arg(server.driver(), *server.value("server"), *server.value("port"), *server.value("database"),
                       *server.value("uid"))
                  .toUtf8());
    ini.close();
    // The driver manager reads the user's configuration once per process: ask a new one.
    auto run = [&](const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ODBCINI", ini.fileName());
        process.setProcessEnvironment(environment);
        process.start(testsupport::adminProgramPath(), arguments);
        process.waitForFinished(60000);
        return testsupport::AdminResult{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                                        QString::fromUtf8(process.readAllStandardError())};
    };
    const auto version = run({"settings", "--dsn", "VelodrixAdminTest", "get", "Build", "DbVersion"});
    // A data source name absent from the configuration fails with status 1, and the error names
    // it.
    const auto missing = run({"status", "--dsn", "NoSuchSource"});

    EXPECT_EQ(version.status, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, "1.0.8\n");
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.startsWith("velodrix-db status: cannot open data source NoSuchSource: ")) << missing.err.toStdString();
}

// Creates the engine-parameterised instances of every AdminCommands test.
INSTANTIATE_ON_ENGINES(AdminCommands);

}  // namespace
