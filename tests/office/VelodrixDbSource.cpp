/*
 * Gives a test a private ODBC configuration and points its "VelodrixDb" data source at a fresh
 * test database. PrivateOdbcConfiguration redirects ODBCSYSINI and ODBCINI to its temporary folder
 * and copies the drivers file used before into it. VelodrixDbOnEngine::define creates the database
 * and writes the matching odbc.ini lines.
 */
#include "office/VelodrixDbSource.h"

#include "platform/db/ConnectionString.h"

#include <QFile>

namespace testsupport {

PrivateOdbcConfiguration::PrivateOdbcConfiguration()
    : m_previousFolder(qEnvironmentVariable("ODBCSYSINI")),
      m_system("ODBCSYSINI", m_dir.path()),
      m_user("ODBCINI", m_dir.filePath(QStringLiteral("user-odbc.ini")))
{
    // Without a previous ODBCSYSINI, the drivers file is taken from /etc.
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
    // Replaces any database from an earlier call.
    m_database = std::make_unique<TestDatabase>(engine);
    if (engine == Engine::LocalFile) {
        m_odbc.defineVelodrixDb(
            QStringLiteral("Driver=Microsoft Access Driver (*.mdb)\nDBQ=%1\n").arg(m_database->path()));
        return;
    }
    // For MariaDB, server, port, database and uid come from the test database's connection string.
    const platform::db::ConnectionString parsed(m_database->connectionString());
    m_odbc.defineVelodrixDb(QStringLiteral("Driver=MariaDB Unicode\nServer=%1\nPort=%2\nDatabase=%3\nUid=%4\n")
                                .arg(*parsed.value("server"), *parsed.value("port"), *parsed.value("database"),
                                     *parsed.value("uid")));
    // The password is not written into odbc.ini; it goes into VELODRIX_DB_PASSWORD for as long as
    // m_password lives.
    m_password.emplace("VELODRIX_DB_PASSWORD", *parsed.value("pwd"));
}

}  // namespace testsupport
