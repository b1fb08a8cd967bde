#include "platform/db/localfile/LocalFileBackup.h"

#include "platform/db/DbError.h"

#include <QFile>
#include <QThread>

#include <sqlite3.h>

#include <memory>

namespace platform::db::localfile {
namespace {

using Database = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

[[noreturn]] void fail(const QString& text)
{
    throw DbError(errors::kProviderFailure, text);
}

Database openFile(const QString& path, int flags)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    Database db(raw, &sqlite3_close_v2);
    if (rc != SQLITE_OK)
        fail(QStringLiteral("%1: %2").arg(path, raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QStringLiteral("out of memory")));
    sqlite3_busy_timeout(raw, 5000);
    return db;
}

// Removes the unfinished copy unless the backup completed.
class PartialCopy {
public:
    explicit PartialCopy(QString path) : m_path(std::move(path)) {}
    ~PartialCopy()
    {
        if (!m_kept)
            QFile::remove(m_path);
    }
    PartialCopy(const PartialCopy&) = delete;
    PartialCopy& operator=(const PartialCopy&) = delete;
    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

}  // namespace

void backupDatabaseFile(const QString& source, const QString& destination)
{
    // Claim the name first, so that a file that appears meanwhile is never overwritten.
    QFile claim(destination);
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        fail(QStringLiteral("%1: %2").arg(destination, claim.exists() ? QStringLiteral("exists already") : claim.errorString()));
    claim.close();
    PartialCopy partial(destination);

    const Database from = openFile(source, SQLITE_OPEN_READONLY);
    const Database to = openFile(destination, SQLITE_OPEN_READWRITE);
    using Backup = std::unique_ptr<sqlite3_backup, decltype(&sqlite3_backup_finish)>;
    Backup backup(sqlite3_backup_init(to.get(), "main", from.get(), "main"), &sqlite3_backup_finish);
    if (!backup)
        fail(QStringLiteral("%1: %2").arg(destination, QString::fromUtf8(sqlite3_errmsg(to.get()))));

    // All pages in one step: the copy is taken under one read lock. A writer
    // holding the file makes the step wait and try again, for a bounded time.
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
    partial.keep();
}

}  // namespace platform::db::localfile
