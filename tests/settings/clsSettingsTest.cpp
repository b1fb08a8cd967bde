/*
 * Runs clsSettings against each engine of EngineTest, every test starting from a freshly created
 * tblSettings, and checks lookups, walks over matching rows, writes, deletes and refused writes.
 * Separate tests cover a store with no connection and a local file whose table still has the old
 * Key column, which the first read converts. A SQL Server recording checks that a new row goes
 * through the AddToSettings procedure while an existing one is updated by a statement.
 */
#include "settings/clsSettings.h"

#include "platform/db/BackendRegistry.h"
#include "platform/db/DbError.h"
#include "platform/db/recording/RecordingSession.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace platform::db;
using testsupport::rowCount;

namespace {

// Parameterised over the engines by INSTANTIATE_ON_ENGINES; db comes from EngineTest.
class SettingsTest : public testsupport::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the engine is skipped or the base SetUp failed, no table is created and no
        // connection is set; gtest then does not run the test body.
        if (IsSkipped() || HasFatalFailure())
            return;
        // On MySQL, ids start at 1000; on Access, the Id is a COUNTER and Value needs brackets.
        db.execute(onMySql() ? "CREATE TABLE tblSettings ( Id BIGINT AUTO_INCREMENT  PRIMARY KEY, Section CHAR(255), "
                               "SKey CHAR(255), Value CHAR(255)) AUTO_INCREMENT = 1000"
                             : "CREATE TABLE tblSettings (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Section TEXT(255), "
                               "SKey TEXT(255), [Value] TEXT(255))");
        settings.setDbConnection(&db);
    }

    // Takes a raw SQL value list that the caller quotes itself, and writes past clsSettings so
    // tests can create duplicates and nulls.
    void insertRow(const QString& values) { db.execute("insert into tblSettings (Section, SKey, Value) values (" + values + ")"); }

    clsSettings settings;
};

TEST_P(SettingsTest, AMissingRowLeavesTheValueAlone)
{
    QString value = "unchanged";
    // A missing row returns false and leaves the output text as it was.
    EXPECT_FALSE(settings.GetSetting("Storage", "DocumentPath", value));
    EXPECT_EQ(value, "unchanged");
}

TEST_P(SettingsTest, ReadsANullValueAsEmptyText)
{
    insertRow("'Storage', 'DocumentPath', null");
    QString value = "x";
    // A null Value counts as found and is read as empty text.
    EXPECT_TRUE(settings.GetSetting("Storage", "DocumentPath", value));
    EXPECT_EQ(value, "");
}

TEST_P(SettingsTest, TrimsBlanksOnTheFirstReadOnly)
{
    insertRow("'S', 'K', '  first  '");
    insertRow("'S', 'K', '  second  '");
    QString value;
    QString section;
    QString key;
    // The first read of a walk trims blanks from both ends, and the out-pointers receive the
    // matched section and key.
    ASSERT_TRUE(settings.GetSettingLike("S", "K", value, &section, &key));
    EXPECT_EQ(value, "first");
    EXPECT_EQ(section, "S");
    ASSERT_TRUE(settings.GetNextSettingLike(value, &section, &key));
    // A CHAR column on MySQL gives its value back without trailing blanks.
    EXPECT_EQ(value, onMySql() ? "  second" : "  second  ");
    // After the last matching row, the walk reports false.
    EXPECT_FALSE(settings.GetNextSettingLike(value));

    // A fresh GetSetting starts over at the first row and trims it again.
    ASSERT_TRUE(settings.GetSetting("S", "K", value));
    EXPECT_EQ(value, "first");
}

TEST_P(SettingsTest, WritesAndUpdatesInPlace)
{
    EXPECT_TRUE(settings.SetSetting("Storage", "DocumentPath", "C:\\Docs"));
    // The second write updates the one row in place, and the backslash and apostrophes come back
    // unchanged.
    EXPECT_TRUE(settings.SetSetting("Storage", "DocumentPath", "D:\\O'Brien's docs"));
    EXPECT_EQ(rowCount(db, "select * from tblSettings"), 1);
    QString value;
    ASSERT_TRUE(settings.GetSetting("Storage", "DocumentPath", value));
    EXPECT_EQ(value, "D:\\O'Brien's docs");
}

// A write the engine refuses is not taken for success, and the old value stays.
TEST_P(SettingsTest, ReportsAWriteTheEngineRefused)
{
    ASSERT_TRUE(settings.SetSetting("Storage", "DocumentPath", "old"));
    // 300 characters exceed the 255-character columns, and the 12 UTF-16 units include an embedded
    // NUL; both are tried on the update path and on the insert path.
    for (const QString& refused : {QString(300, u'v'), QString::fromUtf16(u"before\0after", 12)}) {
        EXPECT_FALSE(settings.SetSetting("Storage", "DocumentPath", refused)) << refused.size();
        EXPECT_FALSE(settings.SetSetting("Storage", "NewKey", refused)) << refused.size();
    }
    QString value;
    ASSERT_TRUE(settings.GetSetting("Storage", "DocumentPath", value));
    EXPECT_EQ(value, "old");
    // One row: the refused insert for NewKey left nothing behind.
    EXPECT_EQ(rowCount(db, "select * from tblSettings"), 1);
    // A value of exactly the column width of 255 is still accepted.
    EXPECT_TRUE(settings.SetSetting("Storage", "DocumentPath", QString(255, u'w')));
}

TEST_P(SettingsTest, StoresApostrophesInKeysAndSections)
{
    EXPECT_TRUE(settings.SetSetting("It's", "Bob's key", "v"));
    QString value;
    ASSERT_TRUE(settings.GetSetting("It's", "Bob's key", value));
    EXPECT_EQ(value, "v");
}

TEST_P(SettingsTest, AnEmptySectionMatchesNothingAndInsertsEveryTime)
{
    // An empty section is written as null, and "Section = null" matches no row, so every write
    // inserts another row.
    settings.SetSetting("", "K", "one");
    settings.SetSetting("", "K", "two");
    EXPECT_EQ(rowCount(db, "select * from tblSettings where Section is null"), 2);
    QString value = "unchanged";
    EXPECT_FALSE(settings.GetSetting("", "K", value));
    EXPECT_EQ(value, "unchanged");
}

TEST_P(SettingsTest, DeletesOnlyAUniqueRow)
{
    insertRow("'S', 'K', 'a'");
    insertRow("'S', 'K', 'b'");
    insertRow("'S', 'Other', 'c'");
    // Two rows match S/K, so DeleteSetting refuses and leaves all three rows in place.
    EXPECT_FALSE(settings.DeleteSetting("S", "K"));
    EXPECT_EQ(rowCount(db, "select * from tblSettings"), 3);
    EXPECT_TRUE(settings.DeleteSetting("S", "Other"));
    EXPECT_EQ(rowCount(db, "select * from tblSettings"), 2);
    // The unique row is gone now, so a second delete finds nothing and returns false.
    EXPECT_FALSE(settings.DeleteSetting("S", "Other"));
}

TEST_P(SettingsTest, WalksAndDeletesTheCurrentRow)
{
    insertRow("'S', 'A', '1'");
    insertRow("'S', 'B', '2'");
    QString value;
    QString key;
    // "%" matches every key, so the walk starts on one of the two rows, and Id() gives that row's
    // id.
    ASSERT_TRUE(settings.GetSettingLike("S", "%", value, nullptr, &key));
    EXPECT_GT(settings.Id(), 0);
    EXPECT_TRUE(settings.DeleteCurrentSetting());
    // Checks that the deleted row is the current one, by the key the walk reported.
    EXPECT_EQ(rowCount(db, "select * from tblSettings where SKey = '" + key + "'"), 0);
    // The walk goes on to the remaining row after the delete, then ends, which resets Id() to 0
    // and leaves nothing for DeleteCurrentSetting.
    EXPECT_TRUE(settings.GetNextSettingLike(value));
    EXPECT_FALSE(settings.GetNextSettingLike(value));
    EXPECT_EQ(settings.Id(), 0);
    EXPECT_FALSE(settings.DeleteCurrentSetting());
}

TEST_P(SettingsTest, ClosingTheQueryEndsTheWalk)
{
    insertRow("'S', 'K', 'a'");
    insertRow("'S', 'K', 'b'");
    QString value;
    // With true as the fourth argument, the lookup closes its query, so the next call finds no
    // walk although a second row matches.
    ASSERT_TRUE(settings.GetSetting("S", "K", value, true));
    EXPECT_FALSE(settings.GetNextSetting(value));
    EXPECT_EQ(settings.Id(), 0);
}

TEST_P(SettingsTest, RaisesANullReadByTheWalk)
{
    insertRow("'S', 'K', 'a'");
    insertRow("'S', 'K', null");
    QString value;
    ASSERT_TRUE(settings.GetSetting("S", "K", value));
    // The first read turns a null into empty text, but a null met by GetNextSetting raises
    // DbError.
    EXPECT_THROW(settings.GetNextSetting(value), DbError);
}

INSTANTIATE_ON_ENGINES(SettingsTest);

// Without setDbConnection, every call returns false, Id() stays 0 and the output text is
// untouched.
TEST(Settings, DoNothingWithoutAConnection)
{
    clsSettings settings;
    QString value = "unchanged";
    EXPECT_FALSE(settings.GetSetting("S", "K", value));
    EXPECT_FALSE(settings.GetSettingLike("S", "K", value));
    EXPECT_FALSE(settings.GetNextSetting(value));
    EXPECT_FALSE(settings.SetSetting("S", "K", "v"));
    EXPECT_FALSE(settings.DeleteSetting("S", "K"));
    EXPECT_FALSE(settings.DeleteCurrentSetting());
    EXPECT_EQ(settings.Id(), 0);
    EXPECT_EQ(value, "unchanged");
}

// A local database whose settings table still has the old column Key.
class OldSettingsTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.open(file.connectionString());
        db.execute("CREATE TABLE tblSettings (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Section TEXT(255), "
                   "[Key] TEXT(255), [Value] TEXT(255))");
        settings.setDbConnection(&db);
    }

    // Declared before db, so it is destroyed after the connection is.
    testsupport::TestDatabase file{testsupport::Engine::LocalFile};
    Connection db;
    clsSettings settings;
};

TEST_F(OldSettingsTable, IsConvertedByTheFirstRead)
{
    db.execute("insert into tblSettings (Section, [Key], [Value]) values ('Storage', 'DocumentPath', 'C:\\Docs')");
    db.execute("insert into tblSettings (Section, [Key], [Value]) values ('Build', 'DbVersion', '1.0.5')");

    QString value;
    ASSERT_TRUE(settings.GetSetting("Storage", "DocumentPath", value));
    EXPECT_EQ(value, "C:\\Docs");
    // After conversion the Key column is gone and SKey has been added after the others, and a
    // second lookup reads the converted data.
    EXPECT_EQ(testsupport::columnNames(db, "tblSettings"), (QStringList{"id", "section", "value", "skey"}));
    ASSERT_TRUE(settings.GetSetting("Build", "DbVersion", value));
    EXPECT_EQ(value, "1.0.5");
}

// An old table without a key whose rows are equal converts every row: each
// update reaches one row, never its twin.
TEST(OldSettingsTableWithoutKey, IsConvertedWithEqualRows)
{
    testsupport::TestDatabase file{testsupport::Engine::LocalFile};
    Connection db;
    db.open(file.connectionString());
    // No Id column, so every update has to reach one row among identical twins.
    db.execute("CREATE TABLE tblSettings (Section TEXT(255), [Key] TEXT(255), [Value] TEXT(255))");
    for (int i = 0; i < 3; ++i)
        db.execute("insert into tblSettings (Section, [Key], [Value]) values ('Build', 'DbVersion', '1.0.5')");
    clsSettings settings;
    settings.setDbConnection(&db);
    QString value;
    ASSERT_TRUE(settings.GetSetting("Build", "DbVersion", value));
    EXPECT_EQ(value, "1.0.5");
    // All three rows carry the converted key, and the Key column no longer exists.
    EXPECT_EQ(rowCount(db, "select * from tblSettings where SKey = 'DbVersion'"), 3);
    EXPECT_FALSE(testsupport::columnNames(db, "tblSettings").contains("key"));
}

TEST_F(OldSettingsTable, IsConvertedWhenEmptyToo)
{
    QString value = "unchanged";
    // The table is converted even when the lookup finds nothing.
    EXPECT_FALSE(settings.GetSetting("Storage", "DocumentPath", value));
    EXPECT_FALSE(testsupport::columnNames(db, "tblSettings").contains("key"));
}

TEST(Settings, AddNewRowsThroughTheProcedureOnSqlServer)
{
    auto script = std::make_shared<recording::Script>();
    // Only a lookup whose text contains 'Existing' finds a row; every other lookup comes back
    // empty.
    script->answer = [](const QString& statement) {
        ResultTable result;
        result.columns = {{"Id", 3, "tblSettings", "Id"}, {"Value", 129, "tblSettings", "Value"}};
        if (statement.contains("'Existing'"))
            result.rows = {{1, QStringLiteral("old")}};
        return result;
    };
    const ScopedDriver driver("SQL Server", recording::RecordingSession::factory(script));
    Connection db;
    db.open("driver={SQL Server};server=s;database=d");
    clsSettings settings;
    settings.setDbConnection(&db);

    // The lookup for Build/DbVersion finds nothing, so the row is added by exactly one call of
    // AddToSettings.
    EXPECT_TRUE(settings.SetSetting("Build", "DbVersion", "1.0.8"));
    ASSERT_EQ(script->procedureCalls.size(), 1u);
    const recording::ProcedureCall& call = script->procedureCalls.front();
    EXPECT_EQ(call.name, "AddToSettings");
    ASSERT_EQ(call.parameters.size(), 3u);
    const QStringList names{"Section", "Key", "Value"};
    const QStringList values{"Build", "DbVersion", "1.0.8"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(call.parameters[i].name, names[i]);
        EXPECT_EQ(call.parameters[i].type, 129);
        // Each parameter is sized to its own text, so DbVersion has size 9.
        EXPECT_EQ(call.parameters[i].size, values[i].size());
        EXPECT_EQ(call.parameters[i].value.toString(), values[i]);
    }

    // A found row is changed by an update statement, and the procedure count stays at one.
    EXPECT_TRUE(settings.SetSetting("Existing", "K", "it's new"));
    EXPECT_EQ(script->statements.back(),
              "update tblSettings set Value = 'it''s new' WHERE  Section = 'Existing' and sKey = 'K'");
    EXPECT_EQ(script->procedureCalls.size(), 1u);
}

}  // namespace
