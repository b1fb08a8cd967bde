/*
 * Checks the exact CREATE texts that modDataBase::fncCreateDb sends for version 1.0.8 on SQL
 * Server and on MySQL, captured by a recording backend. Each table is described once as a
 * TableText. tableTexts keeps these in creation order, sqlServerText and mySqlText wrap each one
 * in its dialect's key clause, and expectedTables lists the results so that expectTables can
 * compare them by position. The fixture's createdBy runs the creation once per call and keeps only
 * the statements that begin with CREATE. On SQL Server these are 16 tables, then 9 procedures,
 * then 22 indexes. The same expected list is also checked against createTableStatements.
 */
#include "schema/modDataBase.h"

#include "platform/db/BackendRegistry.h"
#include "platform/db/recording/RecordingSession.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "settings/clsSettings.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// The tables of version 1.0.8 as the database must receive them, written out
// column by column (name, type word, width) in the order they are created.
struct TableText {
    QString table;
    // Name of the identity column that leads the table as its primary key: Id for every table
    // except tblDossierDbRelation, whose key is DossierId.
    QString key;
    // mySqlText never reads this, so the MySQL keys get no constraint name.
    QString constraint;  // SQL Server only
    // Both column lists are pasted in verbatim after the key clause. They differ only where MySQL
    // takes BIGINT for several id columns and LONGTEXT in place of NTEXT.
    QString sqlServerColumns;
    QString mySqlColumns;
};

// Field1 .. Field30 CHAR(50), then Value1 .. Value30 CHAR(100).
QString fieldAndValueColumns()
{
    QStringList columns;
    for (int i = 1; i <= 30; ++i)
        columns << QStringLiteral("Field%1 CHAR(50)").arg(i);
    for (int i = 1; i <= 30; ++i)
        columns << QStringLiteral("Value%1 CHAR(100)").arg(i);
    // Joined with comma and space and no trailing separator, giving 60 columns; the
    // tblDossierReference entry supplies the comma before ExternalField itself.
    return columns.join(QStringLiteral(", "));
}

// Built once on the first call and then shared, so fieldAndValueColumns runs only during that
// initialisation. The 16 entries must stay in the order fncCreateDb creates the tables, because
// expectTables and the procedure and index offsets in the tests compare by position.
const std::vector<TableText>& tableTexts()
{
    static const std::vector<TableText> tables{
        {"tblCheckListFields", "Id", "IdConst",
         "TabType CHAR(255), IntOrder INTEGER, FieldDescription CHAR(255), FieldType CHAR(255), NumberToRecieve INTEGER, "
         "DescriptionsToCheck CHAR(255)",
         "TabType CHAR(255), IntOrder INTEGER, FieldDescription CHAR(255), FieldType CHAR(255), NumberToRecieve INTEGER, "
         "DescriptionsToCheck CHAR(255)"},
        {"tblCheckListRefFields", "Id", "IdConstFields",
         "TabRefId INTEGER, IntOrder INTEGER, FieldDescription CHAR(255), FieldType CHAR(255), IsNeeded INTEGER, "
         "IsPresent INTEGER, CheckDate CHAR(255), Checkuser CHAR(255), DescriptionsToCheck CHAR(255)",
         "TabRefId INTEGER, IntOrder INTEGER, FieldDescription CHAR(255), FieldType CHAR(255), IsNeeded INTEGER, "
         "IsPresent INTEGER, CheckDate CHAR(255), Checkuser CHAR(255), DescriptionsToCheck CHAR(255)"},
        {"tblDocument", "Id", "IdConstDocument",
         "ExternalId CHAR(255), InsertedBy CHAR(255), InsertDate INTEGER, InsertTime INTEGER, Description CHAR(255), "
         "ReadOnly BIT, Type CHAR(255), DocId INTEGER",
         "ExternalId CHAR(255), InsertedBy CHAR(255), InsertDate INTEGER, InsertTime INTEGER, Description CHAR(255), "
         "ReadOnly BIT, Type CHAR(255), DocId BIGINT"},
        {"tblDossierDbRelation", "DossierId", "IdConstDbRel", "dbKey CHAR(255), DbRelId INTEGER",
         "dbKey CHAR(255), DbRelId BIGINT"},
        {"tblDossierFields", "Id", "IdConstDosFields",
         "DossierId INTEGER, IntOrder INTEGER, FieldDescription CHAR(255), FieldType CHAR(255), IsExternal INTEGER, "
         "IsIndex INTEGER, InDescription INTEGER",
         "DossierId INTEGER, IntOrder INTEGER, FieldDescription CHAR(255), FieldType CHAR(255), IsExternal INTEGER, "
         "IsIndex INTEGER, InDescription INTEGER"},
        {"tblDossierLinks", "Id", "IdConstLinks", "DossierFrom INTEGER, DossierTo INTEGER",
         "DossierFrom INTEGER, DossierTo INTEGER"},
        {"tblDossierReference", "Id", "IdConstRef",
         "DossierId INTEGER, DossierType INTEGER, " + fieldAndValueColumns() +
             ", ExternalField INTEGER, Description CHAR(255), Memo NTEXT, UseMemo INTEGER, SaveSettings CHAR(50), "
             "RefId INTEGER",
         "DossierId INTEGER, DossierType INTEGER, " + fieldAndValueColumns() +
             ", ExternalField INTEGER, Description CHAR(255), Memo LONGTEXT, UseMemo INTEGER, SaveSettings CHAR(50), "
             "RefId BIGINT"},
        {"tblDossierRefTabs", "Id", "IdConstRefTabs",
         "DossierReferenceId INTEGER, TabDescription CHAR(255), TabType CHAR(255), IntOrder INTEGER, RefTabId INTEGER",
         "DossierReferenceId INTEGER, TabDescription CHAR(255), TabType CHAR(255), IntOrder INTEGER, RefTabId BIGINT"},
        {"tblDossierRelations", "Id", "IdConstRel",
         "DossierId INTEGER, Type CHAR(255), DossierDescription CHAR(255), ChildDossierId INTEGER, ChildType CHAR(255), "
         "TreeId INTEGER, RelId INTEGER",
         "DossierId INTEGER, Type CHAR(255), DossierDescription CHAR(255), ChildDossierId INTEGER, ChildType CHAR(255), "
         "TreeId INTEGER, RelId BIGINT"},
        {"tblDossierTabs", "Id", "IdConstTabs",
         "DossierTypeId INTEGER, TabDescription CHAR(255), TabType CHAR(255), IntOrder INTEGER, AutoCreate CHAR(255), "
         "TabId INTEGER",
         "DossierTypeId INTEGER, TabDescription CHAR(255), TabType CHAR(255), IntOrder INTEGER, AutoCreate CHAR(255), "
         "TabId BIGINT"},
        {"tblDossierTypes", "Id", "IdConstTypes",
         "DossierType CHAR(255), DossierDescription CHAR(255), UseMemo INTEGER, TypeId INTEGER, ShowCabinet NTEXT, "
         "CreateDossier NTEXT, OpenDossier NTEXT",
         "DossierType CHAR(255), DossierDescription CHAR(255), UseMemo INTEGER, TypeId BIGINT, ShowCabinet LONGTEXT, "
         "CreateDossier LONGTEXT, OpenDossier LONGTEXT"},
        {"tblScreens", "Id", "IdConstScreens",
         "Description CHAR(255), DossierType INTEGER, ApplicationName CHAR(255), ScreenId INTEGER",
         "Description CHAR(255), DossierType INTEGER, ApplicationName CHAR(255), ScreenId BIGINT"},
        {"tblScreenSettings", "Id", "IdConstScreenSet",
         "ScreenId INTEGER, Class CHAR(255), WindowText CHAR(255), FieldNumber INTEGER, SearchTokens CHAR(255), "
         "ScreenSettingsId INTEGER",
         "ScreenId INTEGER, Class CHAR(255), WindowText CHAR(255), FieldNumber INTEGER, SearchTokens CHAR(255), "
         "ScreenSettingsId BIGINT"},
        {"tblSettings", "Id", "IdConstSetting", "Section CHAR(255), SKey CHAR(255), Value CHAR(255)",
         "Section CHAR(255), SKey CHAR(255), Value CHAR(255)"},
        {"tblTree", "Id", "IdConstTree",
         "Description CHAR(255), NewEnabled BIT, DeleteEnabled BIT, UpdateEnabled BIT, TopItemId INTEGER, TreeId INTEGER",
         "Description CHAR(255), NewEnabled BIT, DeleteEnabled BIT, UpdateEnabled BIT, TopItemId INTEGER, TreeId BIGINT"},
        {"tblTreeItem", "Id", "IdConstItem",
         "Type CHAR(255), ItemId INTEGER, ParentId INTEGER, Description CHAR(255), TreeItemId INTEGER",
         "Type CHAR(255), ItemId INTEGER, ParentId INTEGER, Description CHAR(255), TreeItemId BIGINT"},
    };
    return tables;
}

QString sqlServerText(const TableText& t)
{
    // Spacing is compared exactly, including the two spaces before CONSTRAINT. For tblDossierLinks
    // this yields CREATE TABLE tblDossierLinks ( Id INTEGER Identity(1000,1)  CONSTRAINT
    // IdConstLinks PRIMARY KEY, DossierFrom INTEGER, DossierTo INTEGER).
    return "CREATE TABLE " + t.table + " ( " + t.key + " INTEGER Identity(1000,1)  CONSTRAINT " + t.constraint +
           " PRIMARY KEY, " + t.sqlServerColumns + ")";
}

QString mySqlText(const TableText& t)
{
    // MySQL gets an unnamed BIGINT AUTO_INCREMENT key and a table option that starts numbering at
    // 1000, like the SQL Server seed. For tblSettings this yields CREATE TABLE tblSettings ( Id
    // BIGINT AUTO_INCREMENT  PRIMARY KEY, Section CHAR(255), SKey CHAR(255), Value CHAR(255))
    // AUTO_INCREMENT = 1000.
    return "CREATE TABLE " + t.table + " ( " + t.key + " BIGINT AUTO_INCREMENT  PRIMARY KEY, " + t.mySqlColumns +
           ") AUTO_INCREMENT = 1000";
}

QStringList expectedTables(bool mySql)
{
    QStringList texts;
    for (const TableText& table : tableTexts())
        texts << (mySql ? mySqlText(table) : sqlServerText(table));
    return texts;
}

void expectTables(const QStringList& actual, bool mySql)
{
    const QStringList expected = expectedTables(mySql);
    // The recorded list also holds procedures and indexes after the tables, so it only has to be
    // at least as long. A shorter list stops this helper before the loop can index past its end.
    ASSERT_GE(actual.size(), expected.size());
    // Only the first 16 statements are compared, one against one, so a table created out of order
    // fails at its own position and at the one it displaced; each failure names the expected
    // table.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << tableTexts()[static_cast<std::size_t>(i)].table.toStdString();
}

// fncCreateDb run against a recording backend that names itself as dbmsName.
class CreateTableTexts : public ::testing::Test {
protected:
    QStringList createdBy(const QString& dbmsName, bool mySql)
    {
        // The script is shared with the session factory and read here after the run. Its dbmsName
        // is what the backend reports, while the mySql flag tells fncCreateDb which dialect to
        // write, so callers pass the two as a matching pair.
        auto script = std::make_shared<db::recording::Script>();
        script->dbmsName = dbmsName;
        // The driver stays registered until return; db is declared after it, so the connection is
        // destroyed before the driver goes away.
        const db::ScopedDriver driver("Recorded", db::recording::RecordingSession::factory(script));
        db::Connection db;
        db.open("driver={Recorded};server=s;database=d");
        clsSettings settings;
        settings.setDbConnection(&db);
        // Success is reported as 1, and the creation must raise no message through the installed
        // scripted interface.
        EXPECT_EQ(modDataBase::fncCreateDb(db, settings, mySql), 1);
        EXPECT_TRUE(scripted.messages().isEmpty());
        QStringList created;
        // Keeps, in the order sent, only statements that begin with upper-case CREATE; every other
        // statement is dropped.
        for (const QString& statement : script->statements)
            if (statement.startsWith("CREATE"))
                created << statement;
        return created;
    }

    // scripted must be declared before installed, since installed is built from it and is
    // destroyed first, while scripted still exists.
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};
};

TEST_F(CreateTableTexts, SqlServerReceivesTheSixteenTables)
{
    const QStringList created = createdBy("Microsoft SQL Server", false);
    expectTables(created, false);
}

TEST_F(CreateTableTexts, MySqlReceivesTheSixteenTablesAndTheSameIndexes)
{
    // The SQL Server run only supplies the reference index texts; each createdBy call uses its own
    // script, so the two recordings never mix.
    const QStringList sqlServer = createdBy("Microsoft SQL Server", false);
    const QStringList created = createdBy("MySQL", true);
    // 16 tables plus 22 indexes give 38 CREATE statements.
    ASSERT_EQ(created.size(), 16 + 22);
    expectTables(created, true);
    // No procedures on MySQL; the indexes are the texts SQL Server gets.
    EXPECT_EQ(created.mid(16), sqlServer.mid(16 + 9));
}

TEST(CreateTableStatementTexts, AreTheTablesTheDatabaseReceives)
{
    // The statement list that modDataBase exposes must match, text for text and in order, what the
    // backend receives: false for SQL Server, true for MySQL.
    EXPECT_EQ(modDataBase::createTableStatements(false), expectedTables(false));
    EXPECT_EQ(modDataBase::createTableStatements(true), expectedTables(true));
}

// The insert procedures that copy the new identity into their own copy
// column, as head, body, insert and update.
TEST_F(CreateTableTexts, ProceduresCopyTheNewIdentity)
{
    // These fragments are pasted next to parts that carry their own spaces, so the expected text
    // has double spaces, as in INTEGER)  AS SET NOCOUNT ON  Insert; the comparison is exact.
    const QString as = " AS SET NOCOUNT ON ";
    const QString tail = " Return @@IDENTITY   SET NOCOUNT OFF";
    // Positions in the recorded CREATE list, where 16 to 24 are the nine procedures that follow
    // the 16 tables. Six of them are checked here, and the one at 17 goes straight from SELECT
    // @@Identity to the tail with no Update of a copy column.
    const std::vector<std::pair<int, QString>> procedures{
        {17, "CREATE PROCEDURE AddTotblDossierDbRelation (@DbKey CHAR(255), @DbRelId INTEGER) " + as +
                 " Insert into tblDossierDbRelation (DbKey,DbRelId) VALUES(@DbKey,@DbRelId) SELECT @@Identity" + tail},
        {19, "CREATE PROCEDURE AddTotblDossierTabs (@DossierTypeId INTEGER, @TabType CHAR(255), @TabDescription "
             "CHAR(255), @intOrder INTEGER, @AutoCreate BIT) " +
                 as +
                 " Insert into tblDossierTabs (DossierTypeId , TabType , TabDescription , intOrder , AutoCreate) "
                 "VALUES(@DossierTypeId , @TabType , @TabDescription , @intOrder , @AutoCreate ) SELECT @@Identity" +
                 " Update tblDossierTabs SET TabId = @@IDENTITY where Id = @@IDENTITY" + tail},
        {20, "CREATE PROCEDURE AddTotblDossierTypes (@DossierType CHAR(255), @DossierDescription CHAR(255)) " + as +
                 " Insert into tblDossierTypes (DossierType , DossierDescription) VALUES (@DossierType , "
                 "@DossierDescription ) SELECT @@Identity" +
                 " Update tblDossierTypes SET TypeId = @@IDENTITY where Id = @@IDENTITY" + tail},
        {21, "CREATE PROCEDURE AddTotblScreens (@Description char(255), @ApplicationName char(255), @DossierType "
             "char(255)) " +
                 as +
                 " Insert into tblScreens (Description , ApplicationName , DossierType ) VALUES(@Description , "
                 "@ApplicationName , @DossierType ) SELECT @@Identity" +
                 " Update tblScreens SET ScreenId = @@IDENTITY where Id = @@IDENTITY" + tail},
        {22, "CREATE PROCEDURE AddTotblScreenSettings(@ScreenId INTEGER, @Class CHAR(255),@WindowText CHAR(255), "
             "@FieldNumber INTEGER, @SearchTokens CHAR(255) ) " +
                 as +
                 " Insert into tblScreenSettings (ScreenId , Class ,WindowText , FieldNumber , SearchTokens ) VALUES "
                 "(@ScreenId , @Class ,@WindowText , @FieldNumber , @SearchTokens ) SELECT @@Identity" +
                 " UPDATE tblScreenSettings set ScreenSettingsId = @@IDENTITY where Id = @@IDENTITY" + tail},
        {23, "CREATE PROCEDURE AddTotblTree (@Description char(255), @NewEnabled BIT, @DeleteEnabled BIT, "
             "@UpdateEnabled BIT) " +
                 as +
                 " Insert into tblTree (Description , NewEnabled , DeleteEnabled , UpdateEnabled ) VALUES (@Description "
                 ", @NewEnabled , @DeleteEnabled , @UpdateEnabled ) SELECT @@Identity" +
                 " update tblTree set TreeId = @@IDENTITY where Id = @@IDENTITY" + tail},
    };
    const QStringList created = createdBy("Microsoft SQL Server", false);
    // 16 tables, 9 procedures and 22 indexes make 47 statements, so every listed position exists.
    ASSERT_EQ(created.size(), 16 + 9 + 22);
    // Each failure reports the position whose text differed.
    for (const auto& [position, text] : procedures)
        EXPECT_EQ(created[position], text) << position;
}

}  // namespace
