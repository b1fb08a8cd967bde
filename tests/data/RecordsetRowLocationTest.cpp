// A change through a record set reaches exactly the row it stands on, never
// another row that holds the same values.
#include "data/modData.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace platform::db;

namespace {

// One way of opening a record set over the three equal 'anna' rows, and whether to delete the row
// or rename it.
struct LocationCase {
    const char* name;
    bool keyed;           // the table has a primary key
    // Some queries leave out Id, so even a keyed table must locate the row without its key.
    const char* query;    // what the record set is opened on
    bool deleteRow;       // delete the first row, else rename it to 'bob'
};

// Each case is paired with an engine, so every case runs on the local file and on MariaDB.
class RecordsetRowLocation : public ::testing::TestWithParam<std::tuple<testsupport::Engine, LocationCase>> {
protected:
    void SetUp() override
    {
        if (std::get<0>(GetParam()) == testsupport::Engine::MariaDb)
            VELODRIX_REQUIRE_MARIADB();
        database = std::make_unique<testsupport::TestDatabase>(std::get<0>(GetParam()));
        db.open(database->connectionString());
    }

    bool onMySql() const { return std::get<0>(GetParam()) == testsupport::Engine::MariaDb; }

    // Names and a second column: three equal 'anna' rows, one 'carl'.
    void createPeople(bool keyed)
    {
        // The keyed table gets an Id in each engine's own words; the keyless one has only Name and
        // Town.
        if (keyed)
            db.execute(onMySql() ? "CREATE TABLE tblP (Id BIGINT AUTO_INCREMENT PRIMARY KEY, Name CHAR(50), Town CHAR(50))"
                                 : "CREATE TABLE tblP (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Name TEXT(50), "
                                   "Town TEXT(50))");
        else
            db.execute(onMySql() ? "CREATE TABLE tblP (Name CHAR(50), Town CHAR(50))"
                                 : "CREATE TABLE tblP (Name TEXT(50), Town TEXT(50))");
        // The three anna rows are identical, so without a key nothing in a row's values tells them
        // apart. The 'carl' row detects changes that reach the wrong row.
        for (const char* row : {"'anna', 'x'", "'anna', 'x'", "'anna', 'x'", "'carl', 'y'"})
            db.execute(QStringLiteral("insert into tblP (Name, Town) values (%1)").arg(row));
    }

    // Counts through a new query on the connection, so it sees what is stored and not what the
    // record set shows.
    long count(const QString& condition)
    {
        return testsupport::rowCount(db, "select * from tblP where " + condition);
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    Connection db;
};

TEST_P(RecordsetRowLocation, ChangesExactlyOneOfSeveralEqualRows)
{
    const LocationCase& c = std::get<1>(GetParam());
    createPeople(c.keyed);
    // Every query selects only the anna rows, hence a count of 3.
    Recordset people = modData::fncOpenRecordset(c.query, modData::kCommandText, &db);
    ASSERT_TRUE(people.isOpen());
    ASSERT_EQ(people.recordCount(), 3);

    // Either way, exactly one row changes: the anna count falls from 3 to 2, and carl stays as it
    // was.
    if (c.deleteRow) {
        people.deleteCurrent();
        EXPECT_EQ(count("Name = 'anna'"), 2);
        // After a delete, the record set's own count also drops to 2.
        EXPECT_EQ(people.recordCount(), 2);
    } else {
        people.field("Name").setValue(QStringLiteral("bob"));
        people.update();
        EXPECT_EQ(count("Name = 'anna'"), 2);
        EXPECT_EQ(count("Name = 'bob'"), 1);
    }
    EXPECT_EQ(count("Name = 'carl' and Town = 'y'"), 1) << "another row was touched";

    // Walking on changes the others one by one, never twice the same row.
    people.moveNext();
    if (c.deleteRow) {
        people.deleteCurrent();
        // Deleting the second and third rows in turn removes every anna row, so no delete reached
        // an already-deleted row or a row outside the set.
        people.moveNext();
        people.deleteCurrent();
        EXPECT_EQ(count("Name = 'anna'"), 0);
    } else {
        // Renaming the second row to bea leaves one anna and keeps the earlier bob, so the second
        // change did not land on the first row again.
        people.field("Name").setValue(QStringLiteral("bea"));
        people.update();
        EXPECT_EQ(count("Name = 'anna'"), 1);
        EXPECT_EQ(count("Name = 'bea'"), 1);
        EXPECT_EQ(count("Name = 'bob'"), 1);
    }
    // Deleting leaves only carl, 1 row; renaming keeps all 4.
    EXPECT_EQ(count("1 = 1"), c.deleteRow ? 1 : 4);
}

// Keyed cases select with Id and without it. Keyless cases select all columns or only Name; with
// only Name, all three rows match on every selected column.
const LocationCase kLocationCases[] = {
    {"KeyedDeleteByKey", true, "select * from tblP where Name = 'anna' order by Id", true},
    {"KeyedUpdateByKey", true, "select * from tblP where Name = 'anna' order by Id", false},
    {"KeyedDeleteKeyNotSelected", true, "select Name, Town from tblP where Name = 'anna'", true},
    {"KeyedUpdateKeyNotSelected", true, "select Name from tblP where Name = 'anna'", false},
    {"KeylessDelete", false, "select * from tblP where Name = 'anna'", true},
    {"KeylessUpdate", false, "select * from tblP where Name = 'anna'", false},
    {"KeylessUpdateOneColumn", false, "select Name from tblP where Name = 'anna'", false},
};

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordsetRowLocation,
    ::testing::Combine(::testing::Values(testsupport::Engine::LocalFile, testsupport::Engine::MariaDb),
                       ::testing::ValuesIn(kLocationCases)),
    [](const auto& info) {
        // The test name is the engine's name, an underscore, then the case's name.
        return testsupport::engineName({std::get<0>(info.param), info.index}) + "_" + std::get<1>(info.param).name;
    });

// Transaction checks on each engine, each run on a fresh tblT with a counter key.
class TransactionTest : public testsupport::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the base SetUp skipped the test (MariaDB with no server) or failed, no table is
        // created.
        if (HasFatalFailure() || IsSkipped())
            return;
        db.execute(onMySql() ? "CREATE TABLE tblT (Id BIGINT AUTO_INCREMENT PRIMARY KEY, Name CHAR(50))"
                             : "CREATE TABLE tblT (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Name TEXT(50))");
    }
    long rows() { return testsupport::rowCount(db, "select * from tblT"); }
};

TEST_P(TransactionTest, KeepsWhatWasCommittedAndDropsTheRest)
{
    {
        Transaction kept(db);
        db.execute("insert into tblT (Name) values ('kept')");
        kept.commit();
    }
    EXPECT_EQ(rows(), 1);
    {
        // This transaction is never committed, so leaving the block drops both the insert and the
        // update, and the one row keeps the name 'kept'.
        Transaction dropped(db);
        db.execute("insert into tblT (Name) values ('dropped')");
        db.execute("update tblT set Name = 'changed'");
    }
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(testsupport::rowCount(db, "select * from tblT where Name = 'kept'"), 1);
    try {
        // The insert into the missing table throws before commit is reached. Leaving the block
        // through the exception rolls back the insert made before it.
        Transaction failed(db);
        db.execute("insert into tblT (Name) values ('before the failure')");
        db.execute("insert into tblNoSuchTable (Name) values ('x')");
        failed.commit();
    } catch (const DbError&) {
    }
    EXPECT_EQ(rows(), 1) << "an exception rolls back";
    // Once the transaction has ended, a plain statement is stored without any commit call.
    db.execute("insert into tblT (Name) values ('after')");
    EXPECT_EQ(rows(), 2) << "statements after a transaction commit on their own again";
}

INSTANTIATE_ON_ENGINES(TransactionTest);

}  // namespace
