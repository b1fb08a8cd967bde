// A local database file that cannot be written, under both programs: the
// setup program storing the document folder, and velodrix-db upgrading an
// Access base file. Each run must end with a message that names the cause
// and a failure status, and leave the file and its folder as they were.
#include "admin/AdminRun.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "schema/clsUpdateDb.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"
#include "support/UpgradeRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <optional>

using namespace testsupport;
namespace db = platform::db;

namespace {

const QString kAccess = QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=");

struct ProcessRun {
    int exitCode = -1;
    QString errorOutput;
    QString output;
};

// A program as a user starts it without a display, with its own home.
ProcessRun runProgram(const QString& program, const QStringList& arguments, const QString& home,
               const QStringList& prefix = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_CACHE_HOME", home + "/.cache");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    QStringList all = prefix;
    all << program << arguments;
    process.start(all.takeFirst(), all);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError()),
            QString::fromLocal8Bit(process.readAllStandardOutput())};
}

// As root every file can be written: such a fault is tried as another user.
QStringList asUserWithoutRights()
{
    return geteuid() == 0 ? QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"} : QStringList{};
}

void setMode(const QString& path, int mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// The two roads that write into a local file.
enum class Road { SetupProgram, Upgrade };

QStringList argumentsFor(Road road, const QString& database)
{
    if (road == Road::SetupProgram)
        return {"provider=msaccess|dbpath=" + database + "|savepath=/srv/Documenten"};
    return {"upgrade", "--no-backup", database};
}

QString programFor(Road road)
{
    return road == Road::SetupProgram ? QStringLiteral(VELODRIX_PROGRAM) : adminProgramPath();
}

// What the road starts from: the default data for the setup program, an
// Access base file at version "0" for the upgrade.
void makeStartingFile(Road road, const QString& path)
{
    if (road == Road::SetupProgram) {
        ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, path));
        return;
    }
    TestDatabase base(Engine::LocalFile);
    {
        db::Connection connection;
        connection.open(base.connectionString());
        makeAccessBaseDatabase(connection, true);
    }
    ASSERT_TRUE(QFile::copy(base.path(), path));
}

struct Fault {
    const char* name;
    // Makes the fault around the database (its path in a folder of the
    // test's own); may ask for the run to go to a user without rights.
    std::function<void(const QString& database, QStringList& prefix)> make;
    const char* setupMessage;
    const char* upgradeMessage;
    // Holds a write transaction on the file while the program runs.
    bool locked = false;
};

const Fault kFaults[] = {
    {"ReadOnlyFile",
     [](const QString& database, QStringList& prefix) {
         setMode(QFileInfo(database).path(), 0777);
         setMode(database, 0444);
         prefix = asUserWithoutRights();
     },
     "(attempt to write a readonly database)", "attempt to write a readonly database"},
    {"ReadOnlyFolder",
     [](const QString& database, QStringList& prefix) {
         setMode(database, 0666);
         setMode(QFileInfo(database).path(), 0555);
         prefix = asUserWithoutRights();
     },
     "(attempt to write a readonly database)", "cannot write the lock file"},
    {"LockedByAnotherProcess", [](const QString&, QStringList&) {}, "(database is locked)", "database is locked", true},
    {"NotADatabase",
     [](const QString& database, QStringList&) {
         QFile file(database);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         file.write("Dit is een brief, geen database.\n");
     },
     "Unrecognized database format", "Unrecognized database format"},
    {"ZeroBytes",
     [](const QString& database, QStringList&) {
         QFile file(database);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
     },
     "Unrecognized database format", "Unrecognized database format"},
    {"AFolder",
     [](const QString& database, QStringList&) {
         ASSERT_TRUE(QFile::remove(database));
         ASSERT_TRUE(QDir().mkdir(database));
     },
     "Could not find file", "not a file"},
};

using FaultCase = std::tuple<Road, int>;

class LocalFileFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LocalFileFaults, SayTheCauseFailAndChangeNothing)
{
    const auto [road, index] = GetParam();
    const Fault& fault = kFaults[index];
    QTemporaryDir home;
    setMode(home.path(), 0777);
    QTemporaryDir outer;
    setMode(outer.path(), 0755);
    const QString folder = outer.filePath("data");
    ASSERT_TRUE(QDir().mkdir(folder));
    setMode(folder, 0755);
    const QString database = folder + "/Velodrix.mdb";
    makeStartingFile(road, database);

    QStringList prefix;
    fault.make(database, prefix);
    const QByteArray before = fileChecksum(database);
    const QStringList listing = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    db::Connection holder;
    std::optional<db::Transaction> held;
    db::Connection reader;
    if (fault.locked) {
        holder.open(kAccess + database);
        held.emplace(holder);
        holder.execute("CREATE TABLE tblHeld (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Note TEXT(50))");
        // A second connection of the same process: opening the file must
        // leave the first one's lock in place.
        reader.open(kAccess + database);
    }
    const ProcessRun run = runProgram(programFor(road), argumentsFor(road, database), home.path(), prefix);
    reader.close();
    held.reset();
    holder.close();

    EXPECT_EQ(run.exitCode, 1) << run.errorOutput.toStdString();
    const char* message = road == Road::SetupProgram ? fault.setupMessage : fault.upgradeMessage;
    EXPECT_TRUE(run.errorOutput.contains(message)) << "wanted: " << message << "\n" << run.errorOutput.toStdString();
    EXPECT_TRUE(fileChecksum(database) == before) << "the database file changed";
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), listing);
    setMode(folder, 0755);
}

INSTANTIATE_TEST_SUITE_P(Faults, LocalFileFaults,
                         ::testing::Combine(::testing::Values(Road::SetupProgram, Road::Upgrade),
                                            ::testing::Range(0, int(std::size(kFaults)))),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Road::SetupProgram ? "SetupProgram"
                                                                                             : "Upgrade") +
                                    "_" + kFaults[std::get<1>(info.param)].name;
                         });

// A full file system: a small tmpfs of the run's own, filled up to a few
// kilobytes. The run may stop anywhere; what it leaves must be a whole
// version (the upgrade's steps are transactions), and a rerun with room
// must reach what a run that was never short of room gives.
struct FullCase {
    Road road;
    int freeKilobytes;
    bool backup;
    const char* message;
};

class FullFileSystem : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullFileSystem, StopsWithTheCauseAndLeavesAWholeVersionThatARerunCompletes)
{
    const FullCase& full = GetParam();
    QTemporaryDir home;
    QTemporaryDir outer;
    const QString start = outer.filePath("Velodrix.mdb");
    makeStartingFile(full.road, start);
    const QString mountPoint = outer.filePath("full");
    ASSERT_TRUE(QDir().mkdir(mountPoint));
    const QString database = mountPoint + "/Velodrix.mdb";
    QStringList arguments = argumentsFor(full.road, database);
    if (full.backup)
        arguments.removeAll("--no-backup");

    const ProcessRun run = runProgram(programFor(full.road), arguments, home.path(),
                                      {VELODRIX_SOURCE_DIR "/tests/support/run-on-full-filesystem.sh", mountPoint,
                                       QString::number(full.freeKilobytes), start, "--"});
    if (run.exitCode == 125)
        GTEST_SKIP() << "this machine gives no mount namespace for a small tmpfs: " << run.errorOutput.toStdString();

    EXPECT_EQ(run.exitCode, 1) << run.errorOutput.toStdString();
    EXPECT_TRUE(run.errorOutput.contains(full.message)) << "wanted: " << full.message << "\n"
                                                        << run.errorOutput.toStdString();
    // Nothing but the database is left: no journal, no part of a backup.
    const QString after = mountPoint + ".after";
    EXPECT_EQ(QDir(after).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Velodrix.mdb"});

    db::Connection left;
    left.open(kAccess + after + "/Velodrix.mdb");
    EXPECT_EQ(rowCount(left, "PRAGMA integrity_check"), 1);
    const QString version = storedVersion(left);
    if (full.road == Road::SetupProgram) {
        EXPECT_TRUE(fileChecksum(after + "/Velodrix.mdb") == fileChecksum(start)) << "the database file changed";
        return;
    }
    // Exactly the state of a run that stopped after that version.
    TestDatabase reference(Engine::LocalFile);
    db::Connection referenceDb;
    referenceDb.open(reference.connectionString());
    makeAccessBaseDatabase(referenceDb, true);
    if (version != "none")
        runUpgrade(referenceDb, version);
    storedVersion(referenceDb);  // the first read converts an old settings table, as it did above
    EXPECT_EQ(dump(left), dump(referenceDb)) << "stopped at " << version.toStdString();

    runUpgrade(left);
    runUpgrade(referenceDb);
    EXPECT_EQ(storedVersion(left), "1.1.8");
    EXPECT_EQ(dump(left), dump(referenceDb));
}

INSTANTIATE_TEST_SUITE_P(Cases, FullFileSystem,
                         ::testing::Values(FullCase{Road::SetupProgram, 0, false, "(database or disk is full)"},
                                           FullCase{Road::Upgrade, 0, false, "cannot write the lock file"},
                                           FullCase{Road::Upgrade, 48, false, "database or disk is full"},
                                           FullCase{Road::Upgrade, 256, false, "database or disk is full"},
                                           FullCase{Road::Upgrade, 8, true, "the copy could not be completed"}));

}  // namespace
