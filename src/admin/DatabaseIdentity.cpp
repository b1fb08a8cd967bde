/*
 * Builds a text that is equal for two connections that reach the same database. A local file is
 * identified by device and inode from stat(). A server is identified by the host, port or
 * instance, and database name that it reports itself. The result is nullopt when this cannot be
 * read.
 */
#include "admin/DatabaseIdentity.h"

#include "data/modData.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QFile>

#include <sys/stat.h>

namespace admin {

std::optional<QString> databaseIdentity(const DatabaseName& name, platform::db::Connection& open)
{
    if (name.isLocalFile()) {
        struct stat file {};
        if (::stat(QFile::encodeName(name.text()).constData(), &file) != 0)
            return std::nullopt;
        // Device 2049 and inode 131, for example, give 'file 2049:131'.
        return QStringLiteral("file %1:%2").arg(file.st_dev).arg(file.st_ino);
    }
    // MySQL reports its host, port and current database; other servers report their server name,
    // instance name and current database.
    const QString query = modData::fncIsMySql(&open)
                              ? QStringLiteral("SELECT @@hostname, @@port, DATABASE()")
                              : QStringLiteral("SELECT @@SERVERNAME, CAST(SERVERPROPERTY('InstanceName') AS varchar(128)), "
                                               "DB_NAME()");
    try {
        const platform::db::ResultTable answer = open.session()->run(query);
        if (answer.rows.empty())
            return std::nullopt;
        QStringList parts;
        for (const QVariant& value : answer.rows.front())
            parts << value.toString().toLower();
        return QStringLiteral("server ") + parts.join(u'/');
    } catch (const platform::db::DbError&) {
        return std::nullopt;
    }
}

}  // namespace admin
