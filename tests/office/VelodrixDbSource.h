#pragma once

#include "office/CommandTestSupport.h"
#include "support/TestDatabase.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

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

// A fresh, empty database that the data source "VelodrixDb" names: a local
// file, or a database of its own on the MariaDB test server (the data source
// then names the MariaDB driver and the password comes from the program's
// password setting). The MariaDB database is dropped again at the end.
class VelodrixDbOnEngine {
public:
    // Defines the data source before anything reads the ODBC configuration.
    // For MariaDB the caller makes sure first that the test server is there
    // (VELODRIX_REQUIRE_MARIADB).
    void define(Engine engine);

private:
    PrivateOdbcConfiguration m_odbc;
    std::unique_ptr<TestDatabase> m_database;
    std::optional<ScopedEnv> m_password;
};

}  // namespace testsupport
