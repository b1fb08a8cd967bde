#pragma once

#include "platform/db/Connection.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace testsupport {

enum class Engine { LocalFile, MariaDb };

// A fresh, empty database on one engine, removed again at the end of the test.
// A local file in a temporary folder; on MariaDB a database of its own on the
// test server that scripts/test.sh starts (VELODRIX_TEST_MYSQL).
class TestDatabase {
public:
    explicit TestDatabase(Engine engine);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Engine engine() const { return m_engine; }
    const QString& connectionString() const { return m_connectionString; }
    // Local file only: the path of the database file.
    const QString& path() const { return m_path; }

    // Whether the MariaDB test server is there; tests of it fail when the test
    // script asked for it (VELODRIX_REQUIRE_MYSQL) and skip otherwise.
    static bool mariaDbConfigured();
    static bool mariaDbRequired();

private:
    Engine m_engine;
    QString m_connectionString;
    QString m_path;
    QString m_databaseName;
    std::unique_ptr<QTemporaryDir> m_folder;
};

// Ends the current test or SetUp when the MariaDB test server is not there:
// a failure when the test script asked for it, a skip otherwise.
#define VELODRIX_REQUIRE_MARIADB()                                                              \
    do {                                                                                        \
        if (!::testsupport::TestDatabase::mariaDbConfigured()) {                                \
            if (::testsupport::TestDatabase::mariaDbRequired())                                 \
                FAIL() << "the MariaDB test server is not configured (VELODRIX_TEST_MYSQL)";    \
            GTEST_SKIP() << "no MariaDB test server; scripts/test.sh starts one";               \
        }                                                                                       \
    } while (false)

std::string engineName(const ::testing::TestParamInfo<Engine>& info);

// A test run once per engine, with an open connection to a fresh database.
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    bool onMySql() const { return GetParam() == Engine::MariaDb; }

    std::unique_ptr<TestDatabase> database;
    platform::db::Connection db;
};

}  // namespace testsupport

#define INSTANTIATE_ON_ENGINES(Suite)                                                                           \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                                    \
                             ::testing::Values(testsupport::Engine::LocalFile, testsupport::Engine::MariaDb),   \
                             testsupport::engineName)
