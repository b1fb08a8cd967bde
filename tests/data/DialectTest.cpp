/*
 * Checks how modData::fncIsMySql and General::fncIsAccess recognise an engine. It runs them on a
 * real connection of each engine, and on a recorded driver that reports a DBMS name chosen per
 * case. Only the whole names "MySQL" and "ACCESS", in any letter case, count, so longer names such
 * as "MySQL Community Server" or "ACCESS 2000" do not. It also covers a null or closed connection
 * and the error that a failed open raises.
 */
#include "data/General.h"
#include "data/modData.h"

#include "platform/db/BackendRegistry.h"
#include "platform/db/DbError.h"
#include "platform/db/recording/RecordingSession.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace platform::db;
using testsupport::Engine;

namespace {

class DialectTest : public testsupport::EngineTest {};

TEST_P(DialectTest, RecognisesTheEngineOfAnOpenConnection)
{
    EXPECT_EQ(modData::fncIsMySql(&db), GetParam() == Engine::MariaDb);
    EXPECT_EQ(General::fncIsAccess(&db), GetParam() == Engine::LocalFile);
}

INSTANTIATE_ON_ENGINES(DialectTest);

struct NameCase {
    QString dbmsName;
    bool access;
    bool mySql;
};

class ProductNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProductNameTest, ComparesTheWholeName)
{
    // The script sets only the DBMS name the recorded session reports. Registering it under
    // "Recorded" lets the connection string's driver={Recorded} reach it.
    auto script = std::make_shared<recording::Script>();
    script->dbmsName = GetParam().dbmsName;
    const ScopedDriver driver("Recorded", recording::RecordingSession::factory(script));
    Connection connection;
    connection.open("driver={Recorded};server=x");
    EXPECT_EQ(General::fncIsAccess(&connection), GetParam().access);
    EXPECT_EQ(modData::fncIsMySql(&connection), GetParam().mySql);
}

// The comparison ignores case but takes the whole name, so an empty name is neither engine.
INSTANTIATE_TEST_SUITE_P(Names, ProductNameTest,
                         ::testing::Values(NameCase{"MySQL", false, true}, NameCase{"mysql", false, true},
                                           NameCase{"ACCESS", true, false}, NameCase{"Access", true, false},
                                           NameCase{"Microsoft SQL Server", false, false},
                                           NameCase{"MySQL Community Server", false, false},
                                           NameCase{"ACCESS 2000", false, false}, NameCase{"", false, false}));

// The two checks differ on a closed connection: fncIsMySql answers false, while fncIsAccess throws
// DbError.
TEST(Dialect, NoConnectionIsNeitherAndAClosedOneOnlyFailsTheAccessTest)
{
    EXPECT_FALSE(General::fncIsAccess(nullptr));
    EXPECT_FALSE(modData::fncIsMySql(nullptr));

    Connection closed;
    EXPECT_FALSE(modData::fncIsMySql(&closed));
    EXPECT_THROW(General::fncIsAccess(&closed), DbError);
}

TEST(Connection, ADatabaseThatCannotBeOpenedRaisesTheGenericFailure)
{
    Connection connection;
    try {
        connection.open("driver={Microsoft Access Driver (*.mdb)};DBQ=/no/such/file.mdb;PassWord=x");
        FAIL() << "opened a file that does not exist";
    } catch (const DbError& error) {
        // A missing file and an unknown driver both give the same number. The description names
        // the path, and the failed open leaves the connection closed.
        EXPECT_EQ(error.number(), -2147467259);
        EXPECT_TRUE(error.description().contains("/no/such/file.mdb"));
    }
    EXPECT_EQ(connection.state(), Connection::kStateClosed);

    try {
        connection.open("driver={No Such Driver Here};server=x");
        FAIL() << "opened through a driver that is not installed";
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), -2147467259);
        EXPECT_FALSE(error.description().isEmpty());
    }
}

}  // namespace
