#include "office/VelodrixDbSource.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/localfile/LocalFileSession.h"

#include <QFile>
#include <QUuid>

namespace testsupport {

PrivateOdbcConfiguration::PrivateOdbcConfiguration()
    : m_previousFolder(qEnvironmentVariable("ODBCSYSINI")),
      m_system("ODBCSYSINI", m_dir.path()),
      m_user("ODBCINI", m_dir.filePath(QStringLiteral("user-odbc.ini")))
{
    const QString drivers = (m_previousFolder.isEmpty() ? QStringLiteral("/etc") : m_previousFolder) +
                            QStringLiteral("/odbcinst.ini");
    QFile::copy(drivers, m_dir.filePath(QStringLiteral("odbcinst.ini")));
}

void PrivateOdbcConfiguration::defineVelodrixDb(const QString& attributeLines)
{
    writeFile(m_dir.filePath(QStringLiteral("odbc.ini")), ("[VelodrixDb]\n" + attributeLines).toUtf8());
}

void VelodrixDbOnEngine::define(Engine engine)
{
    if (engine == Engine::LocalFile) {
        const QString file = m_dir.filePath(QStringLiteral("Velodrix.mdb"));
        platform::db::localfile::createEmptyDatabaseFile(file);
        m_odbc.defineVelodrixDb(QStringLiteral("Driver=Microsoft Access Driver (*.mdb)\nDBQ=%1\n").arg(file));
        return;
    }
    const QString server = qEnvironmentVariable("VELODRIX_TEST_MYSQL");
    const platform::db::ConnectionString parsed(server);
    m_mariaDbName = QStringLiteral("velodrix_q") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    m_odbc.defineVelodrixDb(QStringLiteral("Driver=MariaDB Unicode\nServer=%1\nPort=%2\nDatabase=%3\nUid=%4\n")
                                .arg(*parsed.value("server"), *parsed.value("port"), m_mariaDbName,
                                     *parsed.value("uid")));
    m_password.emplace("VELODRIX_DB_PASSWORD", *parsed.value("pwd"));
    platform::db::Connection admin;
    admin.open(server);
    admin.execute(QStringLiteral("CREATE DATABASE ") + m_mariaDbName);
}

VelodrixDbOnEngine::~VelodrixDbOnEngine()
{
    if (m_mariaDbName.isEmpty())
        return;
    try {
        platform::db::Connection admin;
        admin.open(qEnvironmentVariable("VELODRIX_TEST_MYSQL"));
        admin.execute(QStringLiteral("DROP DATABASE ") + m_mariaDbName);
    } catch (const std::exception&) {
        // The server goes away with the test run anyway.
    }
}

}  // namespace testsupport
