#pragma once

#include "admin/DatabaseName.h"
#include "schema/SchemaCatalogue.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDateTime>
#include <QLockFile>

#include <memory>
#include <optional>
#include <stdexcept>

namespace platform::db {
class Connection;
}

namespace admin {

// Holds the right to upgrade one database for the length of a run, so that
// two runs started together never take a step twice: the second waits until
// the first has finished (and then finds nothing left to do) or, after the
// bounded wait, stops with a message that names the lock and its holder. On
// MySQL/MariaDB a named server lock of the connection, on SQL Server an
// application lock of the session, on a local file a lock file beside it (the
// engine's step transactions hold the file's write lock only step by step).
//
// A lock file is taken over when its holder is gone: a process of this
// machine that no longer runs, or a file that is empty or cannot be read and
// has not changed for a minute (a run killed while writing it). A lock written
// on another machine (a database on a share) is never taken over by itself:
// `velodrix-db unlock` removes it.
class UpgradeLock {
public:
    class Busy : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Throws Busy when another run still holds it after `waitSeconds`, and
    // DbError when the lock cannot be asked for.
    UpgradeLock(platform::db::Connection& db, const DatabaseName& name, schema::Dialect dialect, int waitSeconds);
    ~UpgradeLock();
    UpgradeLock(const UpgradeLock&) = delete;
    UpgradeLock& operator=(const UpgradeLock&) = delete;

    // The lock file of a local database file.
    static QString lockFilePath(const QString& databasePath);

    // What a lock file tells of its holder.
    struct Holder {
        bool readable = false;  // it names a process and a machine
        qint64 pid = 0;
        QString program;
        QString host;
        QDateTime since;    // when the file was written
        bool onThisMachine = false;
        bool running = false;  // on this machine: the process is still there

        // "process 123 (velodrix-db) on host db1 since 2026-12-13 08:00:00 UTC", or what is wrong with the file.
        QString describe() const;
        // Whether a run may take the lock over without being told to.
        bool isStale() const;
    };
    // The holder named by the lock file at `lockFile`; nothing when there is no such file.
    static std::optional<Holder> holderOf(const QString& lockFile);

    // Removes the lock file unless a running process of this machine holds it
    // (it keeps a lock on the file while it runs). Returns whether it is gone.
    static bool removeLockFile(const QString& lockFile);

    // For a server database: who holds its upgrade lock now, empty when nobody does.
    static QString serverHolder(platform::db::Connection& db, schema::Dialect dialect);

    // How long a lock file that names no holder must be unchanged to be taken over.
    static constexpr int kUnreadableStaleSeconds = 60;

private:
    platform::db::Connection& m_db;
    schema::Dialect m_dialect;
    std::unique_ptr<QLockFile> m_file;
    bool m_serverLock = false;
};

// --wait SECONDS of the commands that take the lock, and the seconds it gives:
// `defaultSeconds` when it is not given, nothing when it is not one number
// from 0 to 86400.
QCommandLineOption waitOption(int defaultSeconds);
std::optional<int> waitSeconds(const QCommandLineParser& parser, int defaultSeconds);
inline const QString kWaitUsage = QStringLiteral("--wait takes one number of seconds (0 to 86400)");

}  // namespace admin
