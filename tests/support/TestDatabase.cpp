/*
 * Builds a fresh database per test and exposes it through EngineTest. For LocalFile it creates an
 * empty file in a private temporary folder. For MariaDB it creates a uniquely named database on
 * the server named by VELODRIX_TEST_MYSQL and drops it in the destructor. EngineTest::SetUp checks
 * the server first, then makes the database and opens `db` on it.
 */
#include "support/TestDatabase.h"

#include "platform/db/localfile/LocalFileSession.h"

#include <QUuid>

namespace testsupport {

bool TestDatabase::mariaDbConfigured()
{
    return !qEnvironmentVariableIsEmpty("VELODRIX_TEST_MYSQL");
}

bool TestDatabase::mariaDbRequired()
{
    return !qEnvironmentVariableIsEmpty("VELODRIX_REQUIRE_MYSQL");
}

TestDatabase::TestDatabase(Engine engine) : m_engine(engine)
{
    if (engine == Engine::LocalFile) {
        m_folder = std::make_unique<QTemporaryDir>();
        m_path = m_folder->filePath(QStringLiteral("test.mdb"));
        platform::db::localfile::createEmptyDatabaseFile(m_path);
        // The connection string is in ODBC Access form, with the file path and the password
        // "test".
        m_connectionString = QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=") + m_path +
                             QStringLiteral(";PassWord=test");
        return;
    }
    const QString server = qEnvironmentVariable("VELODRIX_TEST_MYSQL");
    // QUuid::Id128 gives 32 hex digits without braces or hyphens. The first 16 of them make each
    // test's database name distinct, e.g. "velodrix_t" plus 16 hex digits.
    m_databaseName = QStringLiteral("velodrix_t") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    platform::db::Connection admin;
    admin.open(server);
    admin.execute(QStringLiteral("CREATE DATABASE ") + m_databaseName);
    m_connectionString = server + QStringLiteral("Database=") + m_databaseName + u';';
}

TestDatabase::~TestDatabase()
{
    // The name is empty only for LocalFile, whose folder the QTemporaryDir removes.
    if (m_databaseName.isEmpty())
        return;
    try {
        platform::db::Connection admin;
        admin.open(qEnvironmentVariable("VELODRIX_TEST_MYSQL"));
        admin.execute(QStringLiteral("DROP DATABASE ") + m_databaseName);
    } catch (const std::exception&) {
        // The server goes away with the test run anyway.
    }
}

// Gives the suffix googletest appends to each parameterised test name.
std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::LocalFile ? "LocalFile" : "MariaDb";
}

void EngineTest::SetUp()
{
    // When the server is missing, the macro's FAIL or GTEST_SKIP returns from SetUp before a
    // database is made.
    if (GetParam() == Engine::MariaDb)
        VELODRIX_REQUIRE_MARIADB();
    database = std::make_unique<TestDatabase>(GetParam());
    db.open(database->connectionString());
}

}  // namespace testsupport
