// The copy upgrade takes of a local database file: private as the file is,
// and never a file that looks like a backup unless it is a whole one, even
// when the run is killed while it writes.
#include "admin/AdminRun.h"
#include "support/KillAtSync.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::runAdmin;

namespace {

constexpr uid_t kNobody = 65534;

QString makeDatabase(const QTemporaryDir& folder, mode_t mode)
{
    const QString path = folder.filePath("test.mdb");
    QFile::copy(VELODRIX_DEFAULT_DATA, path);
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

QString versionOf(const QString& path)
{
    const auto status = runAdmin({"--json", "status", path});
    return QJsonDocument::fromJson(status.out.toUtf8()).object()["version"].toString();
}

TEST(AdminBackup, OfAPrivateFileOfAnotherUserKeepsItsOwnerAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    QTemporaryDir folder;
    const QString path = makeDatabase(folder, 0600);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);

    const auto run = runAdmin({"upgrade", path});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QString backup = path + ".1.0.8.bak";
    EXPECT_TRUE(run.out.contains("Backup of version 1.0.8: " + backup + "\n")) << run.out.toStdString();

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(backup).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_gid, kNobody);
    EXPECT_EQ(versionOf(backup), "1.0.8");
    // Nothing else beside it: no hidden copy, no journal, no lock.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"test.mdb", "test.mdb.1.0.8.bak"}));
}

// The copy of a file that others may read gets the same rights, not more.
TEST(AdminBackup, KeepsTheModeOfAFileOthersMayRead)
{
    QTemporaryDir folder;
    const QString path = makeDatabase(folder, 0640);
    ASSERT_EQ(runAdmin({"upgrade", path}).status, 0);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path + ".1.0.8.bak").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(info.st_uid, ::geteuid());
}

// The syncs of an undisturbed run, in order, each as strace counts it (per
// system call: the copy syncs with both calls), and how many come before the
// backup gets its name.
struct Sync {
    QString call;  // fsync or fdatasync
    int ordinal;   // among the calls of that name
};
struct SyncCount {
    QList<Sync> syncs;
    int beforePublish = 0;
};

SyncCount countSyncs(const QString& database)
{
    QTemporaryDir logFolder;
    const QString log = logFolder.filePath("trace");
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessEnvironment(testsupport::KillAtSync::tracedEnvironment());
    process.start("strace", {"-f", "-qq", "-o", log, "-e", "trace=fsync,fdatasync,rename,renameat,renameat2,link,linkat",
                             testsupport::adminProgramPath(), "upgrade", database});
    EXPECT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QFile file(log);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    SyncCount count;
    bool published = false;
    QMap<QString, int> seen;
    static const QRegularExpression sync(QStringLiteral("\\b(fsync|fdatasync)\\("));
    for (const QString& line : QString::fromLocal8Bit(file.readAll()).split('\n')) {
        if (line.contains(".bak\"") && !line.contains("= -1"))
            published = true;
        const QRegularExpressionMatch match = sync.match(line);
        if (match.hasMatch() && !line.contains("resumed>")) {
            count.syncs.append({match.captured(1), ++seen[match.captured(1)]});
            if (!published)
                ++count.beforePublish;
        }
    }
    return count;
}

QStringList backupsIn(const QString& folder)
{
    return QDir(folder).entryList({"*.bak", "*.mdb"}, QDir::Files | QDir::Hidden).filter(QRegularExpression("\\.bak$"));
}

TEST(AdminBackup, KilledAtAnySyncLeavesNoFalseBackupAndTheRerunsBackupHoldsTheOldVersion)
{
    if (!testsupport::KillAtSync::available())
        GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh installs it)";
    SyncCount count;
    {
        QTemporaryDir folder;
        count = countSyncs(makeDatabase(folder, 0600));
    }
    const int total = int(count.syncs.size());
    ASSERT_GE(count.beforePublish, 1);
    ASSERT_GT(total, count.beforePublish + 2);

    // Every sync up to and just after the backup's rename, and a few of the upgrade's.
    QList<int> killAt;
    for (int n = 1; n <= count.beforePublish + 2; ++n)
        killAt << n;
    killAt << (count.beforePublish + total) / 2 << total;
    for (const int n : killAt) {
        const Sync& at = count.syncs[n - 1];
        SCOPED_TRACE("killed at sync " + std::to_string(n) + " of " + std::to_string(total) + " (" +
                     at.call.toStdString() + " " + std::to_string(at.ordinal) + ")");
        QTemporaryDir folder;
        const QString path = makeDatabase(folder, 0600);
        EXPECT_TRUE(testsupport::KillAtSync::runKilledAt(testsupport::adminProgramPath(), {"upgrade", "--wait", "5", path},
                                                         at.call, at.ordinal));

        const QStringList left = backupsIn(folder.path());
        if (n <= count.beforePublish) {
            EXPECT_EQ(left, QStringList{}) << "a file that looks like a backup before the copy was complete";
        }
        // Whatever has a backup's name is a whole copy of the version it names.
        for (const QString& backup : left)
            EXPECT_EQ(versionOf(folder.filePath(backup)), "1.0.8") << backup.toStdString();
        const QString versionBefore = versionOf(path);

        const auto rerun = runAdmin({"--json", "upgrade", "--wait", "5", path});
        ASSERT_EQ(rerun.status, 0) << rerun.err.toStdString();
        const QString backup = QJsonDocument::fromJson(rerun.out.toUtf8()).object()["backup"].toString();
        if (versionBefore == "1.1.8") {
            EXPECT_TRUE(backup.isEmpty());
        } else {
            EXPECT_EQ(versionOf(backup), versionBefore);
        }
        if (n <= count.beforePublish + 1) {
            EXPECT_EQ(versionBefore, "1.0.8");
        }
        EXPECT_EQ(versionOf(path), "1.1.8");
        // The rerun removed what the killed run left.
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_TRUE(name == "test.mdb" || name.endsWith(".bak")) << name.toStdString();
    }
}

}  // namespace
