#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include "platform/db/Connection.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

struct ProgramRun {
    int exitCode;
    QString errorOutput;
    QString output;
};

// The program as a user starts it on a machine without a display; `prefix`
// runs it through another program first (as another user, say).
ProgramRun runWithoutDisplay(const QString& commandLine, const QMap<QString, QString>& variables = {},
                             const QStringList& prefix = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    for (auto it = variables.begin(); it != variables.end(); ++it)
        environment.insert(it.key(), it.value());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setStandardInputFile(QProcess::nullDevice());
    QStringList arguments = prefix;
    arguments << QStringLiteral(VELODRIX_PROGRAM) << commandLine;
    program.start(arguments.takeFirst(), arguments);
    program.waitForFinished(60000);
    return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardError()),
            QString::fromLocal8Bit(program.readAllStandardOutput())};
}

QString storedDocumentPath(const QString& database)
{
    platform::db::Connection db;
    db.open("driver={Microsoft Access Driver (*.mdb)};DBQ={" + QString(database).replace("}", "}}") + "}");
    platform::db::Recordset row =
        db.openRecordset("select [Value] from tblSettings where Section = 'Storage' and SKey = 'DocumentPath'");
    return row.eof() ? QString() : row.field("Value").value().toString();
}

QByteArray checksum(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

struct ProgramCase {
    QString commandLine;
    QString message;
};

class ProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, ReportsOnTheConsoleAndExitsWithAFailure)
{
    const ProgramRun run = runWithoutDisplay(GetParam().commandLine);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errorOutput.contains(GetParam().message)) << run.errorOutput.toStdString();
    EXPECT_FALSE(run.errorOutput.contains("Mx72p5n9"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramTest,
                         ::testing::Values(ProgramCase{"bogus=1", "bogus is niet bekend"},
                                           ProgramCase{"provider=oracle|dbpath=x|savepath=y",
                                                       "Not yet implemented (oracle)"},
                                           ProgramCase{"provider=msaccess|dbpath=/no/such/file.mdb|savepath=/tmp/d",
                                                       "De database kan niet worden geopend"}));

TEST(Program, RecordsTheDocumentFolderInACopyOfTheDefaultData)
{
    QTemporaryDir folder;
    const QString database = folder.filePath("Velodrix.mdb");
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, database));

    const ProgramRun run = runWithoutDisplay("provider=msaccess|dbpath=" + database + "|savepath=/srv/Documenten");

    EXPECT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();
    platform::db::Connection db;
    db.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + database);
    platform::db::Recordset row =
        db.openRecordset("select [Value] from tblSettings where Section = 'Storage' and SKey = 'DocumentPath'");
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.field("Value").value().toString(), "/srv/Documenten");
}

// A path is the file it names, whatever characters it holds; a missing file
// is reported even when a file named like a piece of the path exists.
TEST(Program, OpensExactlyTheFileThePathNames)
{
    QTemporaryDir folder;
    const QString decoy = folder.filePath("b");
    const QString database = folder.filePath("b}c.mdb");
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, decoy));
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, database));
    const QByteArray decoyBefore = checksum(decoy);

    const ProgramRun stored = runWithoutDisplay("provider=msaccess|dbpath=" + database + "|savepath=/x");
    EXPECT_EQ(stored.exitCode, 0) << stored.errorOutput.toStdString();
    EXPECT_EQ(storedDocumentPath(database), "/x");

    ASSERT_TRUE(QFile::remove(database));
    const ProgramRun missing = runWithoutDisplay("provider=msaccess|dbpath=" + database + "|savepath=/x");
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.errorOutput.contains("Could not find file '" + database + "'")) << missing.errorOutput.toStdString();
    EXPECT_EQ(checksum(decoy), decoyBefore) << "the file named by a piece of the path was written";
}

// No road prints the database password, whatever the path or name holds.
TEST(Program, NeverPrintsThePassword)
{
    QTemporaryDir folder;
    const QString secret = QStringLiteral("Zq9-distinctive-Secret");
    QFile(folder.filePath("empty.mdb")).open(QIODevice::WriteOnly);
    const QString copy = folder.filePath("copy.mdb");
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, copy));
    for (const QString& commandLine : QStringList{
             "provider=msaccess|dbpath= {x|savepath=/x", "provider=msaccess|dbpath={x|savepath=/x",
          "provider=msaccess|dbpath=x}|savepath=/x", "provider=msaccess|dbpath=a;PassWord=b|savepath=/x",
          "provider=msaccess|dbpath=" + folder.filePath("empty.mdb") + "|savepath=/x",
          "provider=msaccess|dbpath=" + copy + "|savepath=/x", "provider=msaccess|dbpath=" + copy,
          QString("provider=sql|server={127.0.0.1\n;}|database=Db|savepath=/x"),
          QString("provider=sql|server=nohost.invalid|database=Db|savepath=/x")}) {
        const ProgramRun run = runWithoutDisplay(commandLine, {{"VELODRIX_DB_PASSWORD", secret}});
        EXPECT_FALSE(run.errorOutput.contains(secret)) << commandLine.toStdString() << run.errorOutput.toStdString();
        EXPECT_FALSE(run.output.contains(secret)) << commandLine.toStdString();
    }
}

TEST(Program, RefusesAServerNameThatCouldChangeTheConnection)
{
    const ProgramRun run = runWithoutDisplay("provider=sql|server={127.0.0.1\n;}|database=Db|savepath=/x");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errorOutput.contains("mag geen")) << run.errorOutput.toStdString();
}

// The default data as an installed program has it: in a folder its user cannot
// write to. It opens and is read; the write the run needs is refused clearly
// and the file stays as it was.
TEST(Program, ReadsADatabaseInAReadOnlyFolder)
{
    QTemporaryDir folder;
    QTemporaryDir home;
    const QString database = folder.filePath("VelodrixDb.mdb");
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, database));
    QFile::setPermissions(database, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                             QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(home.path(), QFile::Permissions(0x7777));
    const QByteArray before = checksum(database);

    // As root every file is writable: the run goes to another user.
    const QStringList asAnotherUser =
        geteuid() == 0 ? QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"} : QStringList{};
    const ProgramRun run = runWithoutDisplay("provider=msaccess|dbpath=" + database + "|savepath=/x",
                                             {{"XDG_CONFIG_HOME", home.path()}, {"HOME", home.path()}}, asAnotherUser);
    EXPECT_EQ(run.exitCode, 1) << run.errorOutput.toStdString();
    EXPECT_TRUE(run.errorOutput.contains("De documentmap kon niet worden opgeslagen in de database."))
        << run.errorOutput.toStdString();
    EXPECT_FALSE(run.errorOutput.contains("kan niet worden geopend")) << "the database must open";
    EXPECT_EQ(checksum(database), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"VelodrixDb.mdb"});
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
