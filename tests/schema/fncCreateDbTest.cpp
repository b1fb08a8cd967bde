/*
 * These tests run modDataBase::fncCreateDb against a fresh MariaDB database and against a
 * recording SQL Server driver. The MariaDB fixture checks the created tables, columns, indexes and
 * version row against the catalogue at version 1.0.8. It also covers a second run, a view standing
 * in for tblSettings, and a half-made schema. The SQL Server fixture records every statement the
 * run sends into a shared Script, so its tests compare CREATE statements by position: 16 tables,
 * then 9 procedures, then 22 indexes. Each fixture installs a scripted user interface that
 * collects the status lines and messages the tests assert on.
 */
#include "schema/modDataBase.h"

#include "platform/db/BackendRegistry.h"
#include "platform/db/recording/RecordingSession.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "schema/SchemaCatalogue.h"
#include "schema/StoredProcedures.h"
#include "settings/clsSettings.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace testsupport;

namespace {

// These are the status lines of a full MariaDB creation, in order: check, tables, indexes,
// version. Unlike the SQL Server run, it shows no stored-procedure line.
const QStringList kMySqlBusyLines{
    "Controle database: Bezig met het controleren van de database.",
    "Aanmaken database: Bezig met het aanmaken van tabellen.",
    "Aanmaken database: Bezig met het aanmaken van indexen.",
    "Aanmaken database: Bezig met het bijwerken van het versienummer.",
};

// Takes the list by value, so the caller's list is untouched, and returns it lowercased and sorted
// for comparison with the probed names. For example, {"tblTree", "tblDocument"} becomes
// {"tbldocument", "tbltree"}.
QStringList lowered(QStringList names)
{
    for (QString& name : names)
        name = name.toLower();
    names.sort();
    return names;
}

class CreateDbOnMariaDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        VELODRIX_REQUIRE_MARIADB();
        // Each test gets its own TestDatabase, so no tables carry over from an earlier test.
        database = std::make_unique<TestDatabase>(Engine::MariaDb);
        db.open(database->connectionString());
        // Settings read and write through the same connection that fncCreateDb is given.
        settings.setDbConnection(&db);
    }

    // The true argument selects the MariaDB statement forms (BIGINT AUTO_INCREMENT, as
    // createTableStatements(true) shows), and report collects the failure counts.
    long create() { return modDataBase::fncCreateDb(db, settings, true, &report); }

    ui::ScriptedUserInterface scripted;
    // Declared after scripted, so the interface exists before it is installed and is uninstalled
    // before scripted is destroyed.
    ui::ScopedUserInterface installed{scripted};
    std::unique_ptr<TestDatabase> database;
    db::Connection db;
    clsSettings settings;
    modDataBase::CreateDbReport report;
};

TEST_F(CreateDbOnMariaDb, CreatesTheSchemaOfTheCatalogue)
{
    EXPECT_EQ(create(), 1);
    // The messages are joined into the failure output so that an unexpected error can be read
    // directly.
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();
    EXPECT_EQ(scripted.statusLines(), kMySqlBusyLines);

    QStringList expectedTables;
    for (const schema::TableDef* table : schema::tablesAt("1.0.8"))
        expectedTables << table->name;
    EXPECT_EQ(tableNames(db), lowered(expectedTables));
    // Pinning the counts makes a change to the catalogue itself show up here, not only a mismatch
    // with the database.
    EXPECT_EQ(expectedTables.size(), 16);

    for (const schema::TableDef* table : schema::tablesAt("1.0.8")) {
        QStringList expectedColumns;
        for (const schema::ColumnDef* column : schema::columnsAt(*table, "1.0.8"))
            expectedColumns << column->name.toLower();
        // Columns are compared unsorted, so each table's columns must come back in the catalogue's
        // order.
        EXPECT_EQ(columnNames(db, table->name), expectedColumns) << table->name.toStdString();
    }
    EXPECT_EQ(columnNames(db, "tblDossierReference").size(), 69);

    QStringList expectedIndexes;
    for (const schema::IndexDef* index : schema::indexesAt("1.0.8"))
        expectedIndexes << index->name;
    EXPECT_EQ(expectedIndexes.size(), 22);
    EXPECT_EQ(indexNames(db), lowered(expectedIndexes));

    db::Recordset version = db.openRecordset("select Section, SKey, Value, Id from tblSettings");
    ASSERT_EQ(version.recordCount(), 1);
    EXPECT_EQ(version.field("Section").value().toString(), "Build");
    EXPECT_EQ(version.field("SKey").value().toString(), "DbVersion");
    EXPECT_EQ(version.field("Value").value().toString(), "1.0.8");
    // The Id is 1000 because the MariaDB tblSettings statement sets AUTO_INCREMENT = 1000.
    EXPECT_EQ(version.field("Id").value().toInt(), 1000);

    db.execute("insert into tblTree (Description) values ('first tree')");
    // The first row in tblTree also gets Id 1000, which shows the start value applies to the other
    // tables too.
    EXPECT_EQ(rowCount(db, "select * from tblTree where Id = 1000"), 1);
}

TEST_F(CreateDbOnMariaDb, LeavesAnExistingSchemaAlone)
{
    ASSERT_EQ(create(), 1);
    const QStringList indexes = indexNames(db);
    // Clears what the first run recorded; installed still refers to this same object, so the
    // second run's lines are checked on their own.
    scripted = {};
    // A second run stops after the existence test.
    EXPECT_EQ(create(), 0);
    // Only the check line appears, because the run returns 0 as soon as it finds tblSettings.
    EXPECT_EQ(scripted.statusLines(), QStringList{kMySqlBusyLines.front()});
    EXPECT_TRUE(scripted.messages().isEmpty());
    EXPECT_EQ(rowCount(db, "select * from tblSettings"), 1);
    EXPECT_EQ(indexNames(db), indexes);
}

TEST_F(CreateDbOnMariaDb, TakesAViewNamedTblSettingsForNoSchema)
{
    // A view occupies the name tblSettings but does not count as the existing schema, so creation
    // proceeds.
    db.execute("CREATE VIEW tblSettings AS SELECT 1 AS Id");
    EXPECT_EQ(create(), 1);
    // The view stands where the table should be: its table, its index and the
    // version row fail, each reported; the other fifteen tables are made.
    ASSERT_EQ(scripted.messages().size(), 3) << scripted.messages().join('\n').toStdString();
    EXPECT_TRUE(scripted.messages().front().contains("already exists"));
    EXPECT_EQ(tableNames(db).size(), 15);
}

TEST_F(CreateDbOnMariaDb, FinishesAHalfCreatedDatabase)
{
    // The first three MariaDB CREATE TABLE statements run beforehand, so exactly those three fail
    // in the run below.
    const QStringList statements = modDataBase::createTableStatements(true);
    for (int i = 0; i < 3; ++i)
        db.execute(statements[i]);

    EXPECT_EQ(create(), 1);

    ASSERT_EQ(scripted.messages().size(), 3) << scripted.messages().join('\n').toStdString();
    for (const QString& message : scripted.messages()) {
        EXPECT_TRUE(message.contains("already exists")) << message.toStdString();
        // Each failure message ends with the same error number after a comma, matching the
        // table-list message further down.
        EXPECT_TRUE(message.endsWith(" ,-2147467259"));
    }
    // Failed statements are counted while the run goes on: it still returns 1, makes the rest and
    // writes the version row.
    EXPECT_EQ(report.failedStatements, 3);
    EXPECT_EQ(tableNames(db).size(), 16);
    EXPECT_EQ(rowCount(db, "select * from tblSettings where SKey = 'DbVersion' and Value = '1.0.8'"), 1);
}

class CreateDbOnSqlServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The driver name in this string selects the recording driver installed by the driver
        // member, so no server is contacted.
        db.open("driver={SQL Server};server=s;database=d");
        settings.setDbConnection(&db);
    }

    // Keeps only CREATE statements, dropping any other statements the run sends.
    QStringList createStatements() const
    {
        QStringList created;
        for (const QString& statement : script->statements)
            if (statement.startsWith("CREATE"))
                created << statement;
        return created;
    }

    std::shared_ptr<db::recording::Script> script = std::make_shared<db::recording::Script>();
    // The Script is shared by the test and every session the factory makes; declared before db,
    // the driver is in place when SetUp opens the connection.
    db::ScopedDriver driver{"SQL Server", db::recording::RecordingSession::factory(script)};
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};
    db::Connection db;
    clsSettings settings;
};

TEST_F(CreateDbOnSqlServer, SendsTheTablesProceduresAndIndexesInOrder)
{
    // Neither entry is named tblSettings, so the run treats the schema as absent and creates
    // everything.
    script->tables = {{"sysdiagrams", "SYSTEM TABLE"}, {"tblSettingsOld", "TABLE"}};
    EXPECT_EQ(modDataBase::fncCreateDb(db, settings, false), 1);

    const QStringList created = createStatements();
    // The counts are 16 tables, 9 procedures and 22 indexes; procedures therefore occupy indexes
    // 16 to 24 and indexes start at 25.
    ASSERT_EQ(created.size(), 16 + 9 + 22);
    EXPECT_EQ(created[13], "CREATE TABLE tblSettings ( Id INTEGER Identity(1000,1)  CONSTRAINT IdConstSetting PRIMARY KEY, "
                           "Section CHAR(255), SKey CHAR(255), Value CHAR(255))");
    EXPECT_EQ(created[5], "CREATE TABLE tblDossierLinks ( Id INTEGER Identity(1000,1)  CONSTRAINT IdConstLinks PRIMARY KEY, "
                          "DossierFrom INTEGER, DossierTo INTEGER)");
    EXPECT_EQ(created[3], "CREATE TABLE tblDossierDbRelation ( DossierId INTEGER Identity(1000,1)  CONSTRAINT IdConstDbRel "
                          "PRIMARY KEY, dbKey CHAR(255), DbRelId INTEGER)");
    EXPECT_EQ(created[16], "CREATE PROCEDURE AddToSettings (@Section CHAR(255), @Key CHAR(255), @Value CHAR(255))  AS SET "
                           "NOCOUNT ON  Insert into tblSettings (Section, sKey, Value) VALUES (@Section, @Key, @Value) "
                           "SELECT @@Identity Return @@IDENTITY   SET NOCOUNT OFF");
    EXPECT_EQ(created[24], "CREATE PROCEDURE AddTotblTreeItem (@Type char(255), @ItemId INTEGER,@ParentId "
                           "INTEGER,@Description char(255))  AS SET NOCOUNT ON  Insert into tblTreeItem (Type , ItemId "
                           ",ParentId ,Description ) VALUES (@Type , @ItemId ,@ParentId ,@Description ) SELECT @@Identity "
                           "Update tblTreeItem set TreeItemId = @@IDENTITY where Id  = @@IDENTITY Return @@IDENTITY   SET "
                           "NOCOUNT OFF");
    EXPECT_EQ(created.mid(25), (QStringList{
                                   "CREATE INDEX indDocId on tblDocument (DocId )",
                                   "CREATE INDEX indDbRelId on tblDossierDbRelation (DbRelId )",
                                   "CREATE INDEX indRefId on tblDossierReference (RefId )",
                                   "CREATE INDEX indRefVal1 on tblDossierReference (Value1 )",
                                   "CREATE INDEX indRefVal2 on tblDossierReference (Value2 )",
                                   "CREATE INDEX indRefVal3 on tblDossierReference (Value3 )",
                                   "CREATE INDEX indRefVal4 on tblDossierReference (Value4 )",
                                   "CREATE INDEX indRefVal5 on tblDossierReference (Value5 )",
                                   "CREATE INDEX indRefVal6 on tblDossierReference (Value6 )",
                                   "CREATE INDEX indRefVal7 on tblDossierReference (Value7 )",
                                   "CREATE INDEX indRefVal8 on tblDossierReference (Value8 )",
                                   "CREATE INDEX indRefVal9 on tblDossierReference (Value9 )",
                                   "CREATE INDEX indRefVal10 on tblDossierReference (Value10 )",
                                   "CREATE INDEX indRefTabId on tblDossierRefTabs (RefTabId )",
                                   "CREATE INDEX indRelId on tblDossierRelations ( RelId )",
                                   "CREATE INDEX indTabId on tblDossierTabs (TabId )",
                                   "CREATE INDEX indTypeId on tblDossierTypes ( TypeId )",
                                   "CREATE INDEX indScreenId on tblScreens (ScreenId )",
                                   "CREATE INDEX indScreenSettingsId on tblScreenSettings (ScreenSettingsId )",
                                   "CREATE INDEX indSectionKey on tblSettings ( Section , SKey )",
                                   "CREATE INDEX indTreeId on tblTree (TreeId )",
                                   "CREATE INDEX indTreeItemId on tblTreeItem (TreeItemId )",
                               }));
    ASSERT_EQ(script->procedureCalls.size(), 1u);
    // The version is written through one procedure call whose third parameter, the Value, is
    // "1.0.8", not through an INSERT statement.
    EXPECT_EQ(script->procedureCalls.front().parameters[2].value.toString(), "1.0.8");
    EXPECT_TRUE(scripted.statusLines().contains("Aanmaken database: Bezig met het aanmaken van Stored Procedures."));
}

TEST_F(CreateDbOnSqlServer, MatchesTheProcedureTableOfTheCatalogue)
{
    // The return value is ignored here; only the order and text of the procedures matter.
    modDataBase::fncCreateDb(db, settings, false);
    const QStringList created = createStatements();
    const auto& procedures = schema::storedProcedures();
    for (std::size_t i = 0; i < procedures.size(); ++i)
        EXPECT_EQ(created[16 + static_cast<int>(i)], procedures[i].statement());
    EXPECT_EQ(procedures[2].statement(),
              "CREATE PROCEDURE AddTotblDossierRelations (@DossierId INTEGER,@Type char(255), @ChildDossierId INTEGER, "
              "@ChildType CHAR(255), @TreeId INTEGER)  AS SET NOCOUNT ON  Insert into tblDossierRelations (DossierId ,Type "
              ", ChildDossierId , ChildType , TreeId ) VALUES(@DossierId ,@Type , @ChildDossierId , @ChildType , @TreeId "
              ") SELECT @@Identity Update tblDossierRelations SET RelId = @@IDENTITY where Id = @@IDENTITY Return "
              "@@IDENTITY   SET NOCOUNT OFF");
}

TEST_F(CreateDbOnSqlServer, FindsTheSettingsTableInAnyLetterCase)
{
    // An uppercase name still counts as the existing settings table, so the run stops after the
    // check.
    script->tables = {{"TBLSETTINGS", "TABLE"}};
    EXPECT_EQ(modDataBase::fncCreateDb(db, settings, false), 0);
    EXPECT_TRUE(createStatements().isEmpty());
    EXPECT_TRUE(script->procedureCalls.empty());
    EXPECT_EQ(scripted.statusLines(), QStringList{"Controle database: Bezig met het controleren van de database."});
}

TEST_F(CreateDbOnSqlServer, ReportsAnUnreadableTableListOnceAndCreatesNothing)
{
    // When the table list cannot be read, the run shows one message, sets the report flag and
    // sends no statement at all.
    script->failTableList = true;
    modDataBase::CreateDbReport report;
    EXPECT_EQ(modDataBase::fncCreateDb(db, settings, false, &report), 0);
    EXPECT_EQ(scripted.messages(), QStringList{"The table list cannot be read. ,-2147467259"});
    EXPECT_TRUE(report.tableListUnreadable);
    EXPECT_TRUE(script->statements.isEmpty());
}

TEST(CreateDbStatements, AreTheTwoExamplesToTheLetter)
{
    // Index 13 is tblSettings in both forms: SQL Server uses Identity(1000,1) with a named
    // constraint, while MariaDB uses BIGINT AUTO_INCREMENT with a table-level start of 1000.
    EXPECT_EQ(modDataBase::createTableStatements(false)[13],
              QString("CREATE TABLE tblSettings ( Id INTEGER ") + "Identity(1000,1)" +
                  "  CONSTRAINT IdConstSetting PRIMARY KEY, Section CHAR(255), SKey CHAR(255), Value CHAR(255))");
    EXPECT_EQ(modDataBase::createTableStatements(true)[13],
              QString("CREATE TABLE tblSettings ( Id BIGINT ") + "AUTO_INCREMENT" +
                  "  PRIMARY KEY, Section CHAR(255), SKey CHAR(255), Value CHAR(255)) AUTO_INCREMENT = 1000");
}

}  // namespace
