#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include "platform/db/Connection.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

struct ProgramRun {
    int exitCode;
    QString errorOutput;
};

// The program as a user starts it on a machine without a display.
ProgramRun runWithoutDisplay(const QString& commandLine)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(QStringLiteral(VELODRIX_PROGRAM), {commandLine});
    program.waitForFinished(60000);
    return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardError())};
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

}  // namespace
