// Lock files that no running upgrade holds: taken over when their holder has
// gone, explained when they block, removed by unlock when told.
#include "admin/AdminRun.h"

#include "admin/UpgradeLock.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

using testsupport::runAdmin;

namespace {

// The number of a process that has ended.
qint64 endedProcess()
{
    // Runs `true` to its end, so the number it had names a process that no longer runs.
    QProcess process;
    process.start("true");
    process.waitForFinished();
    // Falls back to 999999 when the ended process reports no number.
    return process.processId() > 0 ? process.processId() : 999999;
}

// One lock file state, and whether an upgrade with no wait may take that lock over.
struct LockCase {
    const char* name;
    // What the lock file holds ("%PID%" and "%HOST%" are filled in).
    QByteArray content;
    // How far back the lock file's modification time is set, standing in for its age.
    int ageSeconds;
    bool takenOver;
    // Parts of the one error line when it is not taken over.
    QStringList message;
};

class AdminLockFile : public ::testing::TestWithParam<LockCase> {};

TEST_P(AdminLockFile, IsTakenOverOnlyWhenItsHolderHasGone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("test.mdb");
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, path));
    // Makes the copy writable by its owner, so an upgrade that takes the lock over can write it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString lockPath = admin::UpgradeLock::lockFilePath(path);
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    QByteArray content = GetParam().content;
    // Fills in an ended process on this host, the one holder known to be gone.
    content.replace("%PID%", QByteArray::number(endedProcess()));
    content.replace("%HOST%", QSysInfo::machineHostName().toUtf8());
    lock.write(content);
    lock.close();
    const QDateTime written = QDateTime::currentDateTimeUtc().addSecs(-GetParam().ageSeconds);
    // setFileTime needs an open file, so the lock is opened again just to date it back.
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(written, QFileDevice::FileModificationTime));
    lock.close();

    // --wait 0 makes a blocking lock fail at once instead of waiting.
    const auto run = runAdmin({"upgrade", "--wait", "0", path});
    if (GetParam().takenOver) {
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        // Taking the lock over also leaves no lock file after the upgrade.
        EXPECT_FALSE(QFile::exists(lockPath));
        return;
    }
    EXPECT_EQ(run.status, 1);
    // Exactly one error line, even when the lock content holds newlines or escapes.
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("the lock file " + lockPath)) << run.err.toStdString();
    for (const QString& part : GetParam().message)
        EXPECT_TRUE(run.err.contains(part)) << "wanted: " << part.toStdString() << "\n" << run.err.toStdString();
    // No raw escape character from the lock content reaches the output.
    EXPECT_FALSE(run.err.contains('\x1b'));
    EXPECT_TRUE(QFile::exists(lockPath));
    // A blocked upgrade leaves the database at its starting version.
    EXPECT_TRUE(runAdmin({"status", path}).out.contains("Schema version:  1.0.8\n"));
}

// A lock that names no holder blocks until it is 60 s old; a holder on another host blocks even
// after an hour; an ended process on this host is taken over at once; escapes in a host name are
// shown escaped.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdminLockFile,
    ::testing::Values(
        LockCase{"EmptyAndFresh", "", 5, false, {"names no holder (empty or unreadable", "takes it over once it is 60 s old", "velodrix-db unlock "}},
        LockCase{"EmptyAndOld", "", 120, true, {}},
        LockCase{"GarbledAndFresh", "\x1b[2Jnot a lock\n", 5, false, {"names no holder"}},
        LockCase{"GarbledAndOld", "\x1b[2Jnot a lock\n", 120, true, {}},
        LockCase{"EndedProcessOfThisMachine", "%PID%\nvelodrix-db\n%HOST%\n", 0, true, {}},
        LockCase{"OtherMachine",
                 "4242\nvelodrix-db\nfileserver-07\n",
                 3600,
                 false,
                 {"held by process 4242 (velodrix-db) on host fileserver-07 since ", "when no upgrade runs on fileserver-07 any more",
                  "velodrix-db unlock "}},
        LockCase{"OtherMachineWithEscapes", "4242\nvelodrix-db\nhost\x1b]0;owned\x07\n", 5, false, {"on host host\\x1b]0;owned\\x07 "}}),
    [](const auto& info) { return std::string(info.param.name); });

// unlock shows the holder; it removes a lock of another machine only when
// told (--force, as no terminal can ask here), and never one whose process runs.
TEST(AdminUnlock, RemovesAStaleLockWhenToldAndNeverALiveOne)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("test.mdb");
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, path));
    const QString lockPath = admin::UpgradeLock::lockFilePath(path);

    // With no lock file there is nothing to do, and that still counts as success.
    const auto none = runAdmin({"unlock", path});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "No upgrade lock on " + path + " (no " + lockPath + ").\n");

    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("4242\nvelodrix-db\nfileserver-07\n");
    lock.close();
    // Without --force, the lock of another host is shown and kept, and the run exits 1.
    const auto asked = runAdmin({"unlock", path});
    EXPECT_EQ(asked.status, 1);
    EXPECT_TRUE(asked.out.startsWith("Lock file " + lockPath + ": held by process 4242 (velodrix-db) on host fileserver-07 since "))
        << asked.out.toStdString();
    EXPECT_TRUE(asked.err.contains("give --force")) << asked.err.toStdString();
    EXPECT_TRUE(QFile::exists(lockPath));

    const auto forced = runAdmin({"unlock", "--force", path});
    EXPECT_EQ(forced.status, 0) << forced.err.toStdString();
    EXPECT_TRUE(forced.out.endsWith("Removed " + lockPath + ".\n")) << forced.out.toStdString();
    EXPECT_FALSE(QFile::exists(lockPath));
    // Once the lock is removed, the upgrade proceeds without waiting.
    EXPECT_EQ(runAdmin({"upgrade", "--wait", "0", path}).status, 0);

    // A lock this process holds: its holder runs.
    QLockFile live(lockPath);
    ASSERT_TRUE(live.tryLock(0));
    const auto refused = runAdmin({"unlock", "--force", path});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("which is still running")) << refused.err.toStdString();
    EXPECT_TRUE(QFile::exists(lockPath));
}

}  // namespace
