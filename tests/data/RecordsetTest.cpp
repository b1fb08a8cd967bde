/*
 * Exercises Recordset and the modData helpers on each engine, using a tblPeople table with one
 * column of each type the schema uses. It covers the type code reported per column and the SQL
 * literal fncSqlFieldValue writes for each value. It also checks that those literals copy a row
 * faithfully, and covers backslash storage and key numbering. Moving, counting, updating and
 * deleting are tested, as are refused or lost updates, empty results, error numbers, the record
 * set fncExecuteSql hands back, and table listing. A last test, run without a database, pins the
 * quoting done by fncSqlString and fncSqlNumber.
 */
#include "data/modData.h"

#include "platform/db/AdoType.h"
#include "platform/db/DbError.h"
#include "support/RefusingTrigger.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

using namespace platform::db;
using namespace modData;

namespace {

class RecordsetTest : public testsupport::EngineTest {
protected:
    // A table with one column of every type the schema uses, in each engine's words.
    void createPeople()
    {
        // MariaDB keys start at 1000 and the local file's counter starts at 1;
        // NumbersNewKeysFromItsFirstValue relies on both. Guid is an unbounded TEXT on MariaDB but
        // TEXT(38) in the local file.
        db.execute(onMySql() ? "CREATE TABLE tblPeople ( Id BIGINT AUTO_INCREMENT PRIMARY KEY, Age INTEGER, "
                               "CopyId BIGINT, Name CHAR(50), Notes LONGTEXT, Active BIT, Guid TEXT, "
                               "Born DATETIME, Score DOUBLE) AUTO_INCREMENT = 1000"
                             : "CREATE TABLE tblPeople (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Age LONG, "
                               "CopyId LONG, Name TEXT(50), Notes MEMO, Active BIT, Guid TEXT(38), "
                               "Born DATETIME, Score DOUBLE)");
    }

    // Values must follow the order Age, Name, Notes, Active, Born, Score. Id is generated, and
    // CopyId and Guid are left null.
    void addPerson(const QString& values)
    {
        db.execute("INSERT INTO tblPeople (Age, Name, Notes, Active, Born, Score) VALUES (" + values + ")");
    }

    Recordset open(const QString& statement) { return fncOpenRecordset(statement, kCommandText, &db); }
};

TEST_P(RecordsetTest, ReportsTheTypeCodeOfEachColumnType)
{
    createPeople();
    Recordset people = open("select * from tblPeople");
    ASSERT_TRUE(people.isOpen());
    struct Expected {
        const char* column;
        int localFile;
        int mariaDb;
    };
    // The engines differ in three places. BIGINT columns report kBigInt on MariaDB. A CHAR column
    // reports kWChar there, against kVarWChar in the local file. MariaDB's unbounded Guid TEXT
    // reports kLongVarWChar.
    for (const Expected& e : {Expected{"Id", ado::kInteger, ado::kBigInt}, Expected{"Age", ado::kInteger, ado::kInteger},
                              Expected{"CopyId", ado::kInteger, ado::kBigInt},
                              Expected{"Name", ado::kVarWChar, ado::kWChar},
                              Expected{"Notes", ado::kLongVarWChar, ado::kLongVarWChar},
                              Expected{"Active", ado::kBoolean, ado::kBoolean},
                              Expected{"Guid", ado::kVarWChar, ado::kLongVarWChar},
                              Expected{"Born", ado::kDbTimeStamp, ado::kDbTimeStamp},
                              Expected{"Score", ado::kDouble, ado::kDouble}})
        EXPECT_EQ(people.field(e.column).type(), onMySql() ? e.mariaDb : e.localFile) << e.column;
}

TEST_P(RecordsetTest, WritesFieldValuesAsLiterals)
{
    createPeople();
    // The first row holds an apostrophe, an empty memo, true, a leap-day timestamp and a fraction.
    // The second holds nulls, false and a name of one space.
    addPerson("42, 'O''Brien', '', 1, '2024-02-29 13:45:10', 1.5");
    addPerson("null, ' ', null, 0, null, null");
    Recordset people = open("select * from tblPeople order by Id");
    ASSERT_EQ(people.recordCount(), 2);

    EXPECT_EQ(fncSqlFieldValue(people.field("Age")), "42");
    EXPECT_EQ(fncSqlFieldValue(people.field("Name")), "'O''Brien'");
    EXPECT_EQ(fncSqlFieldValue(people.field("Notes")), "null") << "an empty text is written as null";
    // True is written as -1; the second row shows false written as 0.
    EXPECT_EQ(fncSqlFieldValue(people.field("Active")), "-1");
    EXPECT_EQ(fncSqlFieldValue(people.field("Born")), "'2024-02-29 13:45:10'");
    // Guid is never set, so it is null.
    EXPECT_EQ(fncSqlFieldValue(people.field("Guid")), "null");
    {
        // The Dutch locale writes decimals with a comma, yet the literal must still read 1.5. The
        // previous default is restored so that later tests keep it.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
        EXPECT_EQ(fncSqlFieldValue(people.field("Score")), "1.5");
        QLocale::setDefault(previous);
    }

    people.moveNext();
    EXPECT_EQ(fncSqlFieldValue(people.field("Age")), "null");
    // Unlike fncSqlString, which keeps " " quoted, fncSqlFieldValue trims the blank first, and the
    // empty text then becomes null.
    EXPECT_EQ(fncSqlFieldValue(people.field("Name")), "null") << "a blank is trimmed to the empty text";
    EXPECT_EQ(fncSqlFieldValue(people.field("Active")), "0");
    EXPECT_EQ(fncSqlFieldValue(people.field("Born")), "null");
}

// Booleans are left out: their literal -1 is for conditions; a MySQL BIT column
// takes only 0 and 1 in an insert.
TEST_P(RecordsetTest, CopiesARowThroughItsLiterals)
{
    createPeople();
    addPerson("7, 'A ''quoted'' name', 'memo', 1, '1999-12-31 23:59:59', 0.25");
    // The literals are taken in the select's column order, so the VALUES list lines up with the
    // INSERT's column list.
    Recordset source = open("select Age, Name, Notes, Born, Score from tblPeople");
    QStringList literals;
    for (int i = 0; i < source.fieldCount(); ++i)
        literals << fncSqlFieldValue(source.field(i));
    db.execute("INSERT INTO tblPeople (Age, Name, Notes, Born, Score) VALUES (" + literals.join(", ") + ")");

    Recordset both = open("select Age, Name, Notes, Born, Score from tblPeople order by Id");
    ASSERT_EQ(both.recordCount(), 2);
    std::vector<QVariant> first;
    for (int i = 0; i < both.fieldCount(); ++i)
        first.push_back(both.field(i).value());
    both.moveNext();
    // The copy must equal the original in every column: the quoted name, the memo, the timestamp
    // and the fraction.
    for (int i = 0; i < both.fieldCount(); ++i)
        EXPECT_EQ(both.field(i).value(), first[i]) << both.field(i).name().toStdString();
}

TEST_P(RecordsetTest, StoresOneBackslashOnEveryEngine)
{
    createPeople();
    // The C++ literal doubles the backslash, so the SQL holds one. The returned 0 proves nothing,
    // since fncExecuteSql returns 0 even on failure; the reread below does the checking.
    EXPECT_EQ(fncExecuteSql("INSERT INTO tblPeople (Name) VALUES ('C:\\Data')", &db), 0);
    Recordset inserted = open("select Name from tblPeople where Name = 'C:\\Data'");
    ASSERT_TRUE(inserted.isOpen());
    ASSERT_EQ(inserted.recordCount(), 1);
    EXPECT_EQ(inserted.field("Name").value().toString(), "C:\\Data");
}

TEST_P(RecordsetTest, NumbersNewKeysFromItsFirstValue)
{
    createPeople();
    for (int i = 0; i < 3; ++i)
        addPerson("1, 'x', null, 0, null, null");
    Recordset people = open("select Id from tblPeople order by Id");
    // Matches the start values set in createPeople: 1000 on MariaDB, 1 in the local file.
    const int first = onMySql() ? 1000 : 1;
    for (int expected = first; expected < first + 3; ++expected, people.moveNext())
        EXPECT_EQ(people.field("Id").value().toInt(), expected);
}

TEST_P(RecordsetTest, MovesCountsUpdatesAndDeletes)
{
    createPeople();
    for (const char* name : {"'anna'", "'bert'", "'carl'"})
        addPerson(QStringLiteral("1, %1, null, 0, null, null").arg(name));

    // Sorted by name, the rows run anna, bert, carl.
    Recordset people = open("select * from tblPeople order by Name");
    EXPECT_EQ(people.recordCount(), 3);
    EXPECT_FALSE(people.bof());
    people.moveLast();
    EXPECT_EQ(people.field("name").value().toString(), "carl");
    // Moving to the last row leaves the count at 3.
    EXPECT_EQ(people.recordCount(), 3);
    // On bert, three fields are changed, Notes to null, and update writes them.
    people.movePrevious();
    people.field("Age").setValue(99);
    people.field("Active").setValue(true);
    people.field("Notes").setValue(QVariant());
    people.update();
    people.moveFirst();
    // Deleting anna and then moving next lands on bert. Two more moves pass carl and reach eof,
    // and a move past eof throws.
    people.deleteCurrent();
    people.moveNext();
    EXPECT_EQ(people.field("Name").value().toString(), "bert");
    people.moveNext();
    people.moveNext();
    EXPECT_TRUE(people.eof());
    EXPECT_THROW(people.moveNext(), DbError);

    // Only bert and carl remain, and bert holds the updated Age and Active.
    Recordset after = open("select Name, Age, Active from tblPeople order by Name");
    ASSERT_EQ(after.recordCount(), 2);
    EXPECT_EQ(after.field("Name").value().toString(), "bert");
    EXPECT_EQ(after.field("Age").value().toInt(), 99);
    EXPECT_EQ(after.field("Active").value(), QVariant(true));
}

TEST_P(RecordsetTest, WritesAValueEqualToTheStoredOne)
{
    createPeople();
    addPerson("1, 'same', null, 0, null, null");
    // Writing the value already stored must succeed. The same kind of update after the row has
    // been deleted behind the record set must throw, because the row is not found.
    Recordset people = open("select * from tblPeople");
    people.field("Name").setValue(QStringLiteral("same"));
    EXPECT_NO_THROW(people.update());
    db.execute("delete from tblPeople");
    people.field("Name").setValue(QStringLiteral("gone"));
    EXPECT_THROW(people.update(), DbError) << "a row that is gone is not found";
}

// A row the database refuses to change: the update fails once, the record
// set shows the row as it was read, and no move tries the change again.
TEST_P(RecordsetTest, ARefusedUpdateLeavesTheRowUnchangedAndNothingPending)
{
    createPeople();
    for (const char* name : {"'anna'", "'bert'", "'carl'"})
        addPerson(QStringLiteral("1, %1, null, 0, null, null").arg(name));
    Recordset people = open("select * from tblPeople order by Name");
    people.moveNext();
    const long long bert = people.field("Id").value().toLongLong();
    // The second row in name order is bert; the trigger refuses updates of that row only, matched
    // by its Id.
    testsupport::refuseUpdatesOfRow(db, "tblPeople", "Id", bert);

    // The change is tried twice: first by update, then by a move that writes the pending change.
    // Both must fail with a message naming the row, and afterwards the field shows 'bert' again.
    for (const bool byMove : {false, true}) {
        people.field("Name").setValue(QStringLiteral("bob"));
        try {
            byMove ? people.moveNext() : people.update();
            ADD_FAILURE() << "the refused change was taken (by a move: " << byMove << ")";
        } catch (const DbError& error) {
            EXPECT_TRUE(error.description().contains("row " + QString::number(bert) + " refuses"))
                << error.description().toStdString();
        }
        EXPECT_EQ(people.field("Name").value().toString(), "bert");
    }
    // No change is left pending after the refusals, so moving to carl succeeds. Setting carl's
    // name and moving on writes it through the move and reaches eof.
    EXPECT_NO_THROW(people.moveNext());
    people.field("Name").setValue(QStringLiteral("cees"));
    EXPECT_NO_THROW(people.moveNext());
    EXPECT_TRUE(people.eof());
    // anna and bert are unchanged and carl is now cees: 3 rows.
    EXPECT_EQ(testsupport::rowCount(db, "select * from tblPeople where Name in ('anna', 'bert', 'cees')"), 3);
}

TEST_P(RecordsetTest, AnEmptyResultStandsAtBothEnds)
{
    createPeople();
    // On an empty result, eof and bof are both true, and moveFirst neither throws nor leaves eof.
    Recordset none = open("select * from tblPeople");
    ASSERT_TRUE(none.isOpen());
    EXPECT_TRUE(none.eof());
    EXPECT_TRUE(none.bof());
    EXPECT_EQ(none.recordCount(), 0);
    none.moveFirst();
    EXPECT_TRUE(none.eof());
}

TEST_P(RecordsetTest, FailuresCarryTheirNumbers)
{
    createPeople();
    // A failed open gives back a closed record set rather than throwing; using it afterwards
    // raises 3704, the same as after close.
    Recordset failed = open("select * from tblNoSuchTable");
    EXPECT_FALSE(failed.isOpen());
    EXPECT_EQ(failed.state(), Recordset::kStateClosed);

    // Returns the number of the DbError the action throws, or 0 when it throws none. 0L gives both
    // returns the same type, since the lambda's return type is deduced from them.
    auto numberOf = [](auto&& action) {
        try {
            action();
        } catch (const DbError& error) {
            return error.number();
        }
        return 0L;
    };
    EXPECT_EQ(numberOf([&] { failed.eof(); }), 3704);
    Recordset people = open("select * from tblPeople");
    // An unknown field name and an out-of-range index both raise 3265.
    EXPECT_EQ(numberOf([&] { people.field("NoSuchField"); }), 3265);
    EXPECT_EQ(numberOf([&] { people.field(99); }), 3265);
    people.close();
    EXPECT_EQ(numberOf([&] { people.recordCount(); }), 3704);
    EXPECT_EQ(numberOf([&] { db.execute("select * from tblNoSuchTable"); }), -2147467259);
}

TEST_P(RecordsetTest, ExecuteHandsBackTheRecordSetWhenAsked)
{
    createPeople();
    addPerson("5, 'x', null, 0, null, null");
    Recordset result;
    // fncExecuteSql returns 0 whether the statement succeeds or fails. The record set it hands
    // back is open only for a statement that returns rows. Without a connection it returns -1.
    EXPECT_EQ(fncExecuteSql("select Age from tblPeople", &db, &result), 0);
    ASSERT_TRUE(result.isOpen());
    EXPECT_EQ(result.field("Age").value().toInt(), 5);
    EXPECT_EQ(fncExecuteSql("this is not sql", &db, &result), 0) << "failure is not reported";
    EXPECT_FALSE(result.isOpen());
    EXPECT_EQ(fncExecuteSql("insert into tblPeople (Age) values (6)", &db, &result), 0);
    EXPECT_FALSE(result.isOpen()) << "a statement without rows gives no open record set";
    EXPECT_EQ(testsupport::rowCount(db, "select * from tblPeople"), 2);
    EXPECT_EQ(fncExecuteSql("select 1", nullptr, &result), -1);
}

TEST_P(RecordsetTest, ListsTheTablesOfThisDatabaseOnly)
{
    createPeople();
    db.execute("CREATE VIEW vwPeople AS SELECT Name FROM tblPeople");
    // Names are lower-cased before comparing, and system tables are skipped. Seeing exactly this
    // one table and one view shows that nothing from other databases is listed.
    Recordset list = db.openSchemaTables();
    QStringList seen;
    for (; !list.eof(); list.moveNext()) {
        const QString type = list.field("TABLE_TYPE").value().toString();
        if (type != "SYSTEM TABLE")
            seen << list.field("TABLE_NAME").value().toString().toLower() + ':' + type;
    }
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"tblpeople:TABLE", "vwpeople:VIEW"}));
}

INSTANTIATE_ON_ENGINES(RecordsetTest);

TEST(SqlLiterals, QuoteTextsAndNumbers)
{
    // The flag only decides the outer quotes; inner apostrophes are doubled either way. Empty text
    // gives null with or without the flag, while a blank stays quoted. An empty number gives 0.
    EXPECT_EQ(fncSqlString("O'Brien", true), "'O''Brien'");
    EXPECT_EQ(fncSqlString("O'Brien", false), "O''Brien");
    EXPECT_EQ(fncSqlString("", true), "null");
    EXPECT_EQ(fncSqlString("", false), "null");
    EXPECT_EQ(fncSqlString(" ", true), "' '");
    EXPECT_EQ(fncSqlNumber(""), "0");
    EXPECT_EQ(fncSqlNumber("12.5"), "12.5");
}

}  // namespace
