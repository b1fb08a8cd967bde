/*
 * Checks that a MariaDB schema creation that stopped partway is found, and that it can be
 * finished. Each case runs the first few CREATE TABLE statements of the creation on a fresh
 * database and may add statements of its own. It then asks findUnfinishedCreation what is left.
 * When something is found, the result must name the missing tables and the indexes, and
 * finishCreation must leave a complete schema at version 1.0.8 that is no longer reported as
 * unfinished. A separate test checks that a local file is never reported.
 */
#include "admin/UnfinishedCreation.h"

#include "schema/modDataBase.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// What the first `tables` CREATE TABLE statements of a MySQL creation leave,
// then `more` statements of the test's own.
struct LeftCase {
    // The case's name; the instantiation's lambda turns it into the test name's suffix.
    const char* name;
    // How many statements to run from the front of the creation list: 5 runs the first five, 0
    // runs none.
    int tables;
    QStringList more;
    bool unfinished;
};

class UnfinishedCreationTest : public ::testing::TestWithParam<LeftCase> {};

TEST_P(UnfinishedCreationTest, IsFoundOnlyWhereACreationWasCutOff)
{
    VELODRIX_REQUIRE_MARIADB();
    TestDatabase database(Engine::MariaDb);
    platform::db::Connection db;
    db.open(database.connectionString());
    const QStringList creation = modDataBase::createTableStatements(true);
    for (int i = 0; i < GetParam().tables; ++i)
        db.execute(creation.at(i));
    for (const QString& statement : GetParam().more)
        db.execute(statement);

    // The facts read from the database are what the search decides on, so they are read after
    // every statement of the case has run.
    const auto unfinished = admin::findUnfinishedCreation(db, admin::readFacts(db));

    ASSERT_EQ(unfinished.has_value(), GetParam().unfinished);
    if (!unfinished)
        return;
    // The full creation has 16 tables, so 5 made leaves 11 missing and 14 made leaves 2. With the
    // checks below, tblCheckListFields must be among the first five made and tblTreeItem among the
    // last two.
    EXPECT_EQ(unfinished->tables.size(), 16 - GetParam().tables);
    EXPECT_FALSE(unfinished->tables.contains("tblCheckListFields"));
    EXPECT_TRUE(unfinished->tables.contains("tblTreeItem"));
    // The index count is the same, 22, whether 5 or 14 tables exist.
    EXPECT_EQ(unfinished->indexes.size(), 22);

    // After finishing, readFacts must see the recorded version and all 16 tables, and a second
    // search on those facts must find nothing.
    ASSERT_TRUE(admin::finishCreation(db, *unfinished));
    const admin::DatabaseFacts facts = admin::readFacts(db);
    EXPECT_EQ(facts.version, "1.0.8");
    EXPECT_EQ(facts.tables.size(), 16);
    EXPECT_FALSE(admin::findUnfinishedCreation(db, facts).has_value());
}

// Only empty tables in their created shape, with no version recorded, count as cut off. Any of
// these makes the result not unfinished: no tables at all, a table holding a row, a changed
// column, or a recorded DbVersion.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnfinishedCreationTest,
    ::testing::Values(LeftCase{"BeforeTheSettingsTable", 5, {}, true},
                      LeftCase{"AfterTheSettingsTable", 14, {}, true},
                      LeftCase{"NothingYet", 0, {}, false},
                      LeftCase{"ATableHoldsARow", 5, {"insert into tblDocument (Description) values ('a letter')"}, false},
                      LeftCase{"AnotherShape", 5, {"alter table tblDocument add Extra CHAR(10)"}, false},
                      LeftCase{"AVersionIsRecorded",
                               14,
                               {"insert into tblSettings (Section, SKey, Value) values ('Build', 'DbVersion', '1.0.8')"},
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

// Even one table with the schema's own shape does not make a local file count as unfinished.
TEST(UnfinishedCreation, IsNeverFoundInALocalFile)
{
    TestDatabase database(Engine::LocalFile);
    platform::db::Connection db;
    db.open(database.connectionString());
    db.execute("CREATE TABLE tblDocument (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Description TEXT(255))");
    EXPECT_FALSE(admin::findUnfinishedCreation(db, admin::readFacts(db)).has_value());
}

}  // namespace
