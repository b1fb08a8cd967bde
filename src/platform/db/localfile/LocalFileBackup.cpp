#include "platform/db/localfile/LocalFileBackup.h"

#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::db::localfile {
namespace {

using Database = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

const QString kWorkingMark = QStringLiteral(".partial-");
// What the engine may keep beside a database file.
const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

[[noreturn]] void fail(const QString& text)
{
    throw DbError(errors::kProviderFailure, text);
}

QString systemError(int number = errno)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

Database openFile(const QString& path, const QString& shownAs, int flags)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(encoded(path).constData(), &raw, flags, nullptr);
    Database db(raw, &sqlite3_close_v2);
    if (rc != SQLITE_OK)
        fail(QStringLiteral("%1: %2").arg(shownAs, raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QStringLiteral("out of memory")));
    sqlite3_busy_timeout(raw, 5000);
    return db;
}

void removeWithCompanions(const QString& path)
{
    ::unlink(encoded(path).constData());
    for (const char* companion : kCompanions)
        ::unlink((encoded(path) + companion).constData());
}

// The folder's entry written to the disk, so that a rename survives a crash.
void syncFolder(const QString& folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Moves `from` to `to` unless something stands at `to`.
bool renameNoReplace(const QString& from, const QString& to, int& error)
{
    if (::renameat2(AT_FDCWD, encoded(from).constData(), AT_FDCWD, encoded(to).constData(), RENAME_NOREPLACE) == 0)
        return true;
    error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return false;
    // A file system without that rename: a hard link appears only where nothing stands.
    if (::link(encoded(from).constData(), encoded(to).constData()) != 0) {
        error = errno;
        return false;
    }
    ::unlink(encoded(from).constData());
    return true;
}

mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
            if (line.startsWith("Umask:"))
                return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

FileAccess FileAccess::of(const QString& path)
{
    struct stat info {};
    if (::stat(encoded(path).constData(), &info) != 0)
        fail(QStringLiteral("%1: %2").arg(path, systemError()));
    return {info.st_uid, info.st_gid, mode_t(info.st_mode & 07777)};
}

FileAccess FileAccess::newFile()
{
    return {::geteuid(), ::getegid(), mode_t(0666 & ~currentUmask())};
}

PendingCopy::PendingCopy(const QString& source, const QString& destination) : m_destination(destination)
{
    const QFileInfo target(destination);
    m_working = target.dir().filePath(u'.' + target.fileName() + kWorkingMark +
                                      QUuid::createUuid().toString(QUuid::Id128).left(12));
    // Readable by this process only while it is made; the lock tells a
    // cleaner that it is not a leftover.
    m_fd = ::open(encoded(m_working).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        fail(QStringLiteral("cannot write %1: %2").arg(destination, systemError()));
    struct stat mine {};
    struct stat named {};
    if (::flock(m_fd, LOCK_EX) != 0 || ::fstat(m_fd, &mine) != 0 || ::stat(encoded(m_working).constData(), &named) != 0 ||
        mine.st_dev != named.st_dev || mine.st_ino != named.st_ino) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        fail(QStringLiteral("cannot write %1: %2").arg(destination, systemError(error)));
    }

    try {
        const Database from = openFile(source, source, SQLITE_OPEN_READONLY);
        Database to = openFile(m_working, destination, SQLITE_OPEN_READWRITE);
        // The copy is thrown away when it is not completed: it needs no journal,
        // and is written to the disk once, before it is published.
        sqlite3_exec(to.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        using Backup = std::unique_ptr<sqlite3_backup, decltype(&sqlite3_backup_finish)>;
        Backup backup(sqlite3_backup_init(to.get(), "main", from.get(), "main"), &sqlite3_backup_finish);
        if (!backup)
            fail(QStringLiteral("%1: %2").arg(destination, QString::fromUtf8(sqlite3_errmsg(to.get()))));

        // All pages in one step: the copy is taken under one read lock. A
        // writer holding the file makes the step wait and try again, for a
        // bounded time.
        int rc = SQLITE_OK;
        for (int attempt = 0; attempt < 100; ++attempt) {
            rc = sqlite3_backup_step(backup.get(), -1);
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                break;
            QThread::msleep(100);
        }
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("%1: the copy could not be completed: %2").arg(source, QString::fromUtf8(sqlite3_errstr(rc))));
        rc = sqlite3_backup_finish(backup.release());
        if (rc != SQLITE_OK)
            fail(QStringLiteral("%1: %2").arg(destination, QString::fromUtf8(sqlite3_errstr(rc))));
    } catch (...) {
        removeWithCompanions(m_working);
        ::close(m_fd);
        m_fd = -1;
        throw;
    }
}

PendingCopy::~PendingCopy()
{
    if (!m_published)
        removeWithCompanions(m_working);
    if (m_fd >= 0)
        ::close(m_fd);
}

void PendingCopy::publish(const FileAccess& access)
{
    mode_t mode = access.mode & 0777;
    if (::fchown(m_fd, access.owner, access.group) != 0) {
        // Not allowed to give it away: this process keeps it. A group it
        // cannot give is replaced by its own, which gets no rights then.
        if (::fchown(m_fd, uid_t(-1), access.group) != 0)
            mode &= ~mode_t(0070);
    }
    if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0)
        fail(QStringLiteral("cannot write %1: %2").arg(m_destination, systemError()));
    // Companions the engine left (none when every connection closed cleanly).
    for (const char* companion : kCompanions)
        ::unlink((encoded(m_working) + companion).constData());
    int error = 0;
    if (!renameNoReplace(m_working, m_destination, error))
        fail(QStringLiteral("cannot write %1: %2")
                 .arg(m_destination, error == EEXIST ? QStringLiteral("a file of that name appeared meanwhile")
                                                     : systemError(error)));
    m_published = true;
    syncFolder(QFileInfo(m_destination).absolutePath());
}

void backupDatabaseFile(const QString& source, const QString& destination)
{
    const FileAccess access = FileAccess::of(source);
    PendingCopy copy(source, destination);
    copy.publish(access);
}

void removeUnfinishedCopies(const QString& databasePath)
{
    const QFileInfo database(databasePath);
    const QString prefix = u'.' + database.fileName() + u'.';
    QDir folder = database.dir();
    const QStringList names = folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const qsizetype mark = name.indexOf(kWorkingMark);
        if (!name.startsWith(prefix) || mark < 0)
            continue;
        const QString path = folder.filePath(name);
        bool companion = false;
        for (const char* suffix : kCompanions)
            companion = companion || name.endsWith(QLatin1String(suffix));
        if (companion) {
            // A companion whose copy has gone is left over.
            QString copy = path;
            copy.truncate(path.lastIndexOf(u'-'));
            if (!QFileInfo::exists(copy))
                ::unlink(encoded(path).constData());
            continue;
        }
        const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Still locked: a running process is making it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            removeWithCompanions(path);
        ::close(fd);
    }
}

}  // namespace platform::db::localfile
