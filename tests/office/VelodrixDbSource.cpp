#include "office/VelodrixDbSource.h"

#include <QFile>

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

}  // namespace testsupport
