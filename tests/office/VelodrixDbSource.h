#pragma once

#include "office/CommandTestSupport.h"

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A private ODBC configuration for the test: ODBCSYSINI points at a folder of
// its own (with a copy of the drivers file that was configured before), and
// the user's own data sources are out of sight. unixODBC reads its
// configuration folder once per process; ctest runs every test in its own.
class PrivateOdbcConfiguration {
public:
    PrivateOdbcConfiguration();
    // Writes odbc.ini with one data source "VelodrixDb" and these attribute lines.
    void defineVelodrixDb(const QString& attributeLines);
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_previousFolder;
    ScopedEnv m_system;
    ScopedEnv m_user;
};

}  // namespace testsupport
