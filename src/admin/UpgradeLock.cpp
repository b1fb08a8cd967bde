#include "admin/UpgradeLock.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"

namespace admin {
namespace {

// Server lock names are at most 64 characters: the database's name goes in hashed.
const QString kMySqlLockName = QStringLiteral("CONCAT('velodrix-db upgrade ', MD5(DATABASE()))");

QString busyText(const DatabaseName& name, int waitSeconds)
{
    return QStringLiteral("another upgrade of %1 is running (waited %2 s); run again once it has finished")
        .arg(name.display())
        .arg(waitSeconds);
}

}  // namespace

QString UpgradeLock::lockFilePath(const QString& databasePath)
{
    return databasePath + QStringLiteral(".upgrade-lock");
}

UpgradeLock::UpgradeLock(platform::db::Connection& db, const DatabaseName& name, schema::Dialect dialect,
                         int waitSeconds)
    : m_db(db), m_dialect(dialect)
{
    if (name.isLocalFile()) {
        m_file = std::make_unique<QLockFile>(lockFilePath(name.text()));
        // A lock is stale only when its process has gone, never by its age:
        // an upgrade of a big file may take long.
        m_file->setStaleLockTime(0);
        if (!m_file->tryLock(waitSeconds * 1000)) {
            if (m_file->error() == QLockFile::LockFailedError)
                throw Busy(busyText(name, waitSeconds).toStdString());
            throw platform::db::DbError(platform::db::errors::kProviderFailure,
                                        QStringLiteral("cannot write the lock file %1").arg(lockFilePath(name.text())));
        }
        return;
    }

    QString statement;
    if (dialect == schema::Dialect::MySql)
        statement = QStringLiteral("SELECT GET_LOCK(%1, %2)").arg(kMySqlLockName).arg(waitSeconds);
    else
        statement = QStringLiteral("SET NOCOUNT ON; DECLARE @r int; EXEC @r = sp_getapplock @Resource = "
                                   "'velodrix-db upgrade', @LockMode = 'Exclusive', @LockOwner = 'Session', "
                                   "@LockTimeout = %1; SELECT CASE WHEN @r >= 0 THEN 1 ELSE 0 END")
                        .arg(waitSeconds * 1000);
    const platform::db::ResultTable result = db.session()->runBound(statement, {});
    const bool granted = !result.rows.empty() && !result.rows.front().empty() && result.rows.front().front().toInt() == 1;
    if (!granted)
        throw Busy(busyText(name, waitSeconds).toStdString());
    m_serverLock = true;
}

UpgradeLock::~UpgradeLock()
{
    if (!m_serverLock)
        return;
    try {
        if (m_dialect == schema::Dialect::MySql)
            m_db.session()->runBound(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(kMySqlLockName), {});
        else
            m_db.session()->runBound(QStringLiteral("EXEC sp_releaseapplock @Resource = 'velodrix-db upgrade', "
                                                    "@LockOwner = 'Session'"),
                                     {});
    } catch (const std::exception&) {
        // The server drops the lock with the connection anyway.
    }
}

}  // namespace admin
