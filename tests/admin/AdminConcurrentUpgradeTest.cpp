// Two velodrix-db upgrade processes started together on one database: each
// step runs once (the seeded translation rows are not doubled).
#include "admin/AdminRun.h"

#include "admin/UpgradeLock.h"
#include "platform/db/Session.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

using testsupport::AdminDatabase;
using testsupport::Engine;

namespace {

using AdminConcurrentUpgrade = testsupport::AdminEngineTest;

TEST_P(AdminConcurrentUpgrade, TwoRunsTakeEachStepOnce)
{
    AdminDatabase db(GetParam(), AdminDatabase::Start::DefaultData);
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 2; ++i) {
        auto run = std::make_unique<QProcess>();
        run->setProgram(testsupport::adminProgramPath());
        run->setArguments(QStringList{"upgrade", "--json", "--wait", "120"} + db.arguments());
        runs.push_back(std::move(run));
    }
    for (auto& run : runs)
        run->start();
    QStringList stepsTaken;
    int backups = 0;
    for (auto& run : runs) {
        ASSERT_TRUE(run->waitForFinished(300000));
        const QString err = QString::fromUtf8(run->readAllStandardError());
        EXPECT_EQ(run->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run->exitCode(), 0) << err.toStdString();
        const QJsonObject result = QJsonDocument::fromJson(run->readAllStandardOutput()).object();
        EXPECT_EQ(result["to"].toString(), "1.1.8");
        for (const auto& version : result["steps"].toArray())
            stepsTaken << version.toString();
        backups += result["backup"].isString() ? 1 : 0;
        EXPECT_FALSE(err.contains(db.odbcPassword().isEmpty() ? QString("\x01") : db.odbcPassword()));
    }
    EXPECT_EQ(stepsTaken, (QStringList{"1.0.9", "1.1.0", "1.1.1", "1.1.2", "1.1.3", "1.1.4", "1.1.5", "1.1.6",
                                       "1.1.7", "1.1.8"}));
    EXPECT_EQ(db.count("tblTranslations"), 590);
    // Only the run that upgraded took a copy.
    EXPECT_EQ(backups, GetParam() == Engine::LocalFile ? 1 : 0);
}

// While another run holds the database's upgrade lock, a run waits as long
// as it was told and then stops with one line, having changed nothing.
TEST_P(AdminConcurrentUpgrade, ARunThatFindsTheLockTakenStopsAfterItsWait)
{
    AdminDatabase db(GetParam(), AdminDatabase::Start::DefaultData);
    std::unique_ptr<QLockFile> file;
    if (GetParam() == Engine::LocalFile) {
        file = std::make_unique<QLockFile>(admin::UpgradeLock::lockFilePath(db.path()));
        ASSERT_TRUE(file->tryLock(0));
    } else {
        const auto taken = db.connection().session()->run(
            "SELECT GET_LOCK(CONCAT('velodrix-db upgrade ', MD5(DATABASE())), 0)");
        ASSERT_EQ(taken.rows.at(0).at(0).toInt(), 1);
    }

    const auto run = testsupport::runAdmin(QStringList{"upgrade", "--wait", "1"} + db.arguments());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err.count('\n'), 1);
    EXPECT_TRUE(run.err.startsWith("velodrix-db upgrade: another upgrade of ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(" is running (waited 1 s)")) << run.err.toStdString();
    // The message names the lock and who holds it.
    if (GetParam() == Engine::LocalFile) {
        EXPECT_TRUE(run.err.contains(QStringLiteral(": the lock file %1 is held by process %2 (")
                                         .arg(admin::UpgradeLock::lockFilePath(db.path()))
                                         .arg(QCoreApplication::applicationPid())))
            << run.err.toStdString();
    } else {
        EXPECT_TRUE(run.err.contains(": the server's upgrade lock is held by server connection ")) << run.err.toStdString();
        // unlock shows that connection and cannot end it.
        const auto unlock = testsupport::runAdmin(QStringList{"unlock"} + db.arguments());
        EXPECT_EQ(unlock.status, 1);
        EXPECT_TRUE(unlock.err.contains("is held by server connection ")) << unlock.err.toStdString();
    }
    const auto status = testsupport::runAdmin(QStringList{"status"} + db.arguments());
    EXPECT_TRUE(status.out.contains("Schema version:  1.0.8\n"));
}

INSTANTIATE_ON_ENGINES(AdminConcurrentUpgrade);

// One file is one database whatever name it is given: a run by a link or by
// another spelling of the path finds the lock of a run by its own name.
TEST(AdminUpgradeLockOfAFile, IsTheSameUnderAnyOfItsNames)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("test.mdb");
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString link = folder.filePath("link.mdb");
    ASSERT_TRUE(QFile::link(path, link));
    QLockFile held(admin::UpgradeLock::lockFilePath(path));
    ASSERT_TRUE(held.tryLock(0));

    for (const QString& name : {link, folder.path() + "/./test.mdb"}) {
        const auto run = testsupport::runAdmin({"upgrade", "--no-backup", "--wait", "0", name});
        EXPECT_EQ(run.status, 1) << name.toStdString();
        EXPECT_TRUE(run.err.startsWith("velodrix-db upgrade: another upgrade of ")) << run.err.toStdString();
    }
    const auto status = testsupport::runAdmin({"status", path});
    EXPECT_TRUE(status.out.contains("Schema version:  1.0.8\n")) << status.out.toStdString();
}

}  // namespace
