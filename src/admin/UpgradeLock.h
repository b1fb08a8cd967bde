#pragma once

#include "admin/DatabaseName.h"
#include "schema/SchemaCatalogue.h"

#include <QLockFile>

#include <memory>
#include <stdexcept>

namespace platform::db {
class Connection;
}

namespace admin {

// Holds the right to upgrade one database for the length of a run, so that
// two runs started together never take a step twice: the second waits until
// the first has finished (and then finds nothing left to do) or, after the
// bounded wait, stops. On MySQL/MariaDB a named server lock of the
// connection, on SQL Server an application lock of the session, on a local
// file a lock file beside it (the engine's step transactions hold the file's
// write lock only step by step).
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

private:
    platform::db::Connection& m_db;
    schema::Dialect m_dialect;
    std::unique_ptr<QLockFile> m_file;
    bool m_serverLock = false;
};

}  // namespace admin
