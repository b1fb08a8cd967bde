// The local database file takes the Access statements the upgrade steps and
// the settings store send, and rejects the other engines' forms of them.
#include "platform/db/DbError.h"
#include "support/AccessBaseFile.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace platform::db;
using namespace testsupport;

namespace {

// Effect is one check made after a statement. Table uses table only. Column and NoColumn use table
// and name. Index and NoIndex use name only. Rows keeps a query in table and the expected count in
// rows.
struct Effect {
    enum class Kind { Table, Column, NoColumn, Index, NoIndex, Rows } kind;
    QString table;
    QString name;
    long rows = 0;
};

Effect table(const QString& name) { return {Effect::Kind::Table, name, {}}; }
Effect column(const QString& table, const QString& name) { return {Effect::Kind::Column, table, name}; }
Effect noColumn(const QString& table, const QString& name) { return {Effect::Kind::NoColumn, table, name}; }
Effect index(const QString& name) { return {Effect::Kind::Index, {}, name}; }
Effect noIndex(const QString& name) { return {Effect::Kind::NoIndex, {}, name}; }
// The query goes into the table field, which is where expectEffect reads it back for Rows.
Effect rows(const QString& query, long count) { return {Effect::Kind::Rows, query, {}, count}; }

// A step without effects is one that must fail.
struct Step {
    QString statement;
    std::vector<Effect> effects;
};

// Every name is lowercased before the lookup, so the lists from tableNames, columnNames and
// indexNames are compared as lowercase names.
void expectEffect(Connection& db, const Effect& effect, const QString& statement)
{
    const std::string context = statement.toStdString();
    switch (effect.kind) {
    case Effect::Kind::Table:
        EXPECT_TRUE(tableNames(db).contains(effect.table.toLower())) << context;
        break;
    case Effect::Kind::Column:
        EXPECT_TRUE(columnNames(db, effect.table).contains(effect.name.toLower())) << context;
        break;
    case Effect::Kind::NoColumn:
        EXPECT_FALSE(columnNames(db, effect.table).contains(effect.name.toLower())) << context;
        break;
    case Effect::Kind::Index:
        EXPECT_TRUE(indexNames(db).contains(effect.name.toLower())) << context;
        break;
    case Effect::Kind::NoIndex:
        EXPECT_FALSE(indexNames(db).contains(effect.name.toLower())) << context;
        break;
    case Effect::Kind::Rows:
        EXPECT_EQ(rowCount(db, effect.table), effect.rows) << context;
        break;
    }
}

// The Access forms, in the order the upgrade from version "0" sends them.
std::vector<Step> accessSteps()
{
    // All steps run in order on one database, so each relies on the ones before it. For example,
    // "update tblSettings set SKey = [Key]" needs the earlier insert and the SKey column, and
    // tblDossierTabs needs its Order column before intOrder replaces it.
    std::vector<Step> steps{
        {"insert into tblDossierTypes (DossierType, TypeId) values ('Klant', 5)", {rows("select * from tblDossierTypes", 1)}},
        {"CREATE TABLE tblDossierTabs (Id COUNTER CONSTRAINT IdConst PRIMARY KEY,DossierTypeId LONG,TabDescription "
         "TEXT(50),TabType TEXT(50),Order LONG)",
         {table("tblDossierTabs"), column("tblDossierTabs", "Order")}},
        {"CREATE TABLE tblDossierRefTabs (Id COUNTER CONSTRAINT IdConst PRIMARY KEY,DossierReferenceId "
         "LONG,TabDescription TEXT(50),TabType TEXT(50),Order LONG)",
         {table("tblDossierRefTabs")}},
        {"insert into tblDossierTabs (DossierTypeId ,TabDescription ,TabType ,Order ) VALUES (5,'Dossier','Dossiertype',1)",
         {rows("select * from tblDossierTabs where [Order] = 1 and TabType = 'Dossiertype'", 1)}},
        {"ALTER TABLE tblDossierReference ADD COLUMN SaveSettings TEXT(50)", {column("tblDossierReference", "SaveSettings")}},
        {"CREATE TABLE tblCheckListFields (Id COUNTER CONSTRAINT IdConst PRIMARY KEY,TabType TEXT(50),Order "
         "LONG,FieldDescription TEXT(255),FieldType TEXT(50),NumberToRecieve LONG,DescriptionsToCheck TEXT(255))",
         {table("tblCheckListFields")}},
        {"CREATE TABLE tblCheckListRefFields (Id COUNTER CONSTRAINT IdConst PRIMARY KEY,TabRefId LONG, Order "
         "LONG,FieldDescription TEXT(255),FieldType TEXT(50),IsNeeded LONG,IsPresent LONG,CheckDate TEXT(50),Checkuser "
         "TEXT(50),DescriptionsToCheck TEXT(255))",
         {table("tblCheckListRefFields")}},
        {"ALTER TABLE tblDossierTabs ADD COLUMN AutoCreate TEXT(3)", {column("tblDossierTabs", "AutoCreate")}},
        {"CREATE TABLE tblScreens (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Description TEXT(255), DossierType LONG, "
         "ApplicationName TEXT(255))",
         {table("tblScreens")}},
        {"CREATE TABLE tblScreenSettings (Id COUNTER CONSTRAINT IdConst PRIMARY KEY,ScreenId LONG, Class "
         "TEXT(255),WindowText TEXT(255), FieldNumber LONG, SearchTokens TEXT(50) NULL)",
         {table("tblScreenSettings")}},
        {"insert into tblSettings (Section, [Key], [Value]) values ('Storage', 'DocumentPath', 'C:\\Docs')",
         {rows("select * from tblSettings", 1)}},
        {"ALTER TABLE tblSettings ADD COLUMN SKey TEXT(255)", {column("tblSettings", "SKey")}},
        {"update tblSettings set SKey = [Key]", {rows("select * from tblSettings where SKey = 'DocumentPath'", 1)}},
        {"ALTER TABLE tblSettings DROP COLUMN [Key]", {noColumn("tblSettings", "Key")}},
    };
    // Order columns become intOrder.
    for (const char* name : {"tblCheckListFields", "tblCheckListRefFields", "tblDossierFields", "tblDossierRefTabs",
                              "tblDossierTabs"}) {
        // tblDossierFields is not created by any step, so its Order column must come from the base
        // tables made in SetUp.
        const QString t = QString::fromLatin1(name);
        steps.push_back({"ALTER TABLE " + t + " ADD COLUMN intOrder LONG", {column(t, "intOrder")}});
        steps.push_back({"ALTER TABLE " + t + " DROP COLUMN Order", {noColumn(t, "Order")}});
    }
    // Copy columns.
    for (const auto& [name, copy] : std::vector<std::pair<const char*, const char*>>{
             {"tblDossierDbRelation", "DbRelId"}, {"tblScreens", "ScreenId"}, {"tblScreenSettings", "ScreenSettingsId"},
             {"tblDossierReference", "RefId"}, {"tblDossierRelations", "RelId"}, {"tblDossierRefTabs", "RefTabId"},
             {"tblDossierTabs", "TabId"}, {"tblDocument", "DocId"}, {"tblTree", "TreeId"}, {"tblTreeItem", "TreeItemId"}}) {
        // Adds one plain LONG column to each of the ten tables.
        const QString t = QString::fromLatin1(name);
        steps.push_back({"ALTER TABLE " + t + " ADD COLUMN " + copy + " LONG", {column(t, copy)}});
    }
    steps.push_back({"ALTER TABLE tblDossierTypes ADD COLUMN TypeId LONG", {}});  // the base file has it: fails, ignored

    for (const char* statement :
         {"CREATE INDEX indDocId on tblDocument (DocId )", "CREATE INDEX indDbRelId on tblDossierDbRelation (DbRelId )",
          "CREATE INDEX indRefId on tblDossierReference (RefId )", "CREATE INDEX indRefTabId on tblDossierRefTabs (RefTabId )",
          "CREATE INDEX indTabId on tblDossierTabs (TabId )", "CREATE INDEX indTypeId on tblDossierTypes ( TypeId )",
          "CREATE INDEX indScreenId on tblScreens (ScreenId )",
          "CREATE INDEX indScreenSettingsId on tblScreenSettings (ScreenSettingsId )",
          "CREATE INDEX indRelId on tblDossierRelations ( RelId )", "CREATE INDEX indSectionKey on tblSettings ( Section , SKey )",
          "CREATE INDEX indTreeId on tblTree (TreeId )", "CREATE INDEX indTreeItemId on tblTreeItem (TreeItemId )"}) {
        // section(' ', 2, 2) takes the third space-separated word, which is the index name. For
        // example, "CREATE INDEX indDocId on …" gives "indDocId".
        const QString text = QString::fromLatin1(statement);
        steps.push_back({text, {index(text.section(' ', 2, 2))}});
    }
    // Creates indRefVal1 to indRefVal10 on Value1 to Value10. indRefVal10 is dropped again further
    // down.
    for (int i = 1; i <= 10; ++i)
        steps.push_back({QStringLiteral("CREATE INDEX indRefVal%1 on tblDossierReference (Value%1 )").arg(i),
                         {index(QStringLiteral("indRefVal%1").arg(i))}});

    // The statement spells the table "tblDossiertypes", while the checks use "tblDossierTypes",
    // and one ADD COLUMN adds three MEMO columns.
    steps.push_back({"ALTER TABLE tblDossiertypes ADD COLUMN ShowCabinet MEMO, CreateDossier MEMO, OpenDossier MEMO",
                     {column("tblDossierTypes", "ShowCabinet"), column("tblDossierTypes", "CreateDossier"),
                      column("tblDossierTypes", "OpenDossier")}});

    // From 1.0.9 on.
    steps.push_back({"CREATE TABLE tblTranslations (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, strKey TEXT(255),NL "
                     "TEXT(255),UK TEXT(255),GE TEXT(255),FR TEXT(255) )",
                     {table("tblTranslations")}});
    // Several statements spell the table names in a different case from their definitions, for
    // example tblChecklistFields and tblscreensettings, and must still succeed.
    for (const char* statement :
         {"CREATE INDEX indChecklistFields on tblChecklistFields (Id)",
          "CREATE INDEX indChecklistRefFields on tblChecklistRefFields (Id)",
          "CREATE INDEX indTabChecklistRefFields on tblChecklistRefFields (TabRefId)",
          "CREATE INDEX indDossierFields on tblDossierFields (DossierId)",
          "CREATE INDEX indDossierRefTabs on tblDossierReftabs (DossierReferenceId)",
          "CREATE INDEX indRelDossierId on tblDossierRelations (DossierId)",
          "CREATE INDEX indRelTreeId on tblDossierRelations (TreeId)",
          "CREATE INDEX indtabdossierid on tblDossierTabs (DossierTypeId)",
          "CREATE INDEX indscreensettingsScreenId on tblscreensettings (ScreenId)",
          "CREATE INDEX indstrKey on tblTranslations (strKey)", "CREATE INDEX indParentId on tblTreeItem (parentId)"}) {
        const QString text = QString::fromLatin1(statement);
        steps.push_back({text, {index(text.section(' ', 2, 2))}});
    }
    steps.push_back({"ALTER TABLE tblDossierRefTabs ADD COLUMN TabChanged TEXT(1)", {column("tblDossierRefTabs", "TabChanged")}});
    for (const char* name : {"tblCheckListRefFieldsUpLink", "tblDocumentUpLink", "tblDossierDbRelationUpLink",
                              "tblDossierReferenceUpLink", "tblDossierRefTabsUpLink", "tblDossierRelationsUpLink",
                              "tblTreeUpLink", "tblTreeItemUpLink"}) {
        const QString t = QString::fromLatin1(name);
        steps.push_back({"CREATE TABLE " + t + " (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, RefGuid TEXT(38), RefId "
                                               "INTEGER, ServerRefId INTEGER )",
                         {table(t)}});
        // mid(3) cuts off "tbl", so "tblTreeUpLink" gives the index indTreeUpLink.
        const QString indexName = "ind" + t.mid(3);
        steps.push_back({"CREATE INDEX " + indexName + " on " + t + " (RefGuid , RefId )", {index(indexName)}});
    }
    steps.push_back({"ALTER TABLE tblDossierreference ADD COLUMN DossierIdText TEXT(100)",
                     {column("tblDossierReference", "DossierIdText")}});
    for (const auto& [name, guid, indexName] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"tblTreeItem", "TreeItemGuid", "indtreeItemGuid"}, {"tblDocument", "DocGuid", "indDocGuid"},
             {"tblDossierDbRelation", "DbRelGuid", "indDbRelGuid"}, {"tblDossierReference", "RefGuid", "indRefGuid"},
             {"tblDossierRefTabs", "RefTabGuid", "indRefTabGuid"}, {"tblDossierTabs", "TabGuid", "indTabGuid"},
             {"tblDossierTypes", "TypeGuid", "indTypeGuid"}, {"tblScreens", "ScreenGuid", "indScreenGuid"},
             {"tblScreenSettings", "ScreenSettingsGuid", "indScreenSettingsGuid"},
             {"tblDossierRelations", "RelGuid", "indRelGuid"}, {"tblTree", "TreeGuid", "indTreeGuid"}}) {
        // Each table gets a Text(38) GUID column, then an index on it with the given name.
        const QString t = QString::fromLatin1(name);
        const QString g = QString::fromLatin1(guid);
        steps.push_back({"ALTER TABLE " + t + " ADD COLUMN " + g + " Text(38)", {column(t, g)}});
        steps.push_back({"CREATE INDEX " + QString::fromLatin1(indexName) + " on " + t + " (" + g + ")",
                         {index(QString::fromLatin1(indexName))}});
    }
    // Only indRefVal10 goes away; indRefVal9 on the same table must stay.
    steps.push_back({"DROP INDEX indRefVal10 on tblDossierReference", {noIndex("indRefVal10"), index("indRefVal9")}});
    steps.push_back({"ALTER TABLE tblCheckListRefFields ADD COLUMN clGuid Text(38)", {column("tblCheckListRefFields", "clGuid")}});
    // The index names "CLGuid", while the column was added as "clGuid".
    steps.push_back({"CREATE INDEX indCheckGuid on tblChecklistRefFields  (CLGuid)", {index("indCheckGuid")}});
    steps.push_back({"CREATE TABLE tblDocExtraInfo(Id COUNTER CONSTRAINT IdConst PRIMARY KEY, DocId Long,SendTo "
                     "TEXT(255),SendFrom TEXT(255),SendOn TEXT(255),RecievedOn TEXT(255) , NrOfAttatchements LONG)",
                     {table("tblDocExtraInfo")}});
    steps.push_back({"CREATE INDEX indDocExId on tblDocExtraInfo(DocId )", {index("indDocExId")}});

    // The settings store.
    steps.push_back({"Insert into tblSettings (Section,sKey,[Value]) Values('Build','DbVersion','1.0.8')",
                     {rows("select * from tblSettings where Section = 'Build' and [Value] = '1.0.8'", 1)}});
    steps.push_back({"update tblSettings set [Value] = '1.1.8' WHERE  Section = 'Build' and sKey = 'DbVersion'",
                     {rows("select * from tblSettings where [Value] = '1.1.8'", 1)}});
    steps.push_back({"Delete from tblSettings where Section = 'Build' and sKey = 'DbVersion'",
                     {rows("select * from tblSettings", 1)}});
    return steps;
}

// Every test gets a new local-file database that holds the base tables.
class AccessDialectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = std::make_unique<TestDatabase>(Engine::LocalFile);
        db.open(file->connectionString());
        createAccessBaseTables(db);
    }

    std::unique_ptr<TestDatabase> file;
    Connection db;
};

// A step without effects must throw DbError. Any other step must run without throwing and then
// pass each of its effects. A failing step does not stop the loop, so later steps are still
// reported.
TEST_F(AccessDialectTest, TakesEveryAccessStatementOfTheUpgradeAndTheSettingsStore)
{
    for (const Step& step : accessSteps()) {
        if (step.effects.empty()) {
            EXPECT_THROW(db.execute(step.statement), DbError) << step.statement.toStdString();
            continue;
        }
        EXPECT_NO_THROW(db.execute(step.statement)) << step.statement.toStdString();
        for (const Effect& effect : step.effects)
            expectEffect(db, effect, step.statement);
    }
}

// The three inserts get 1, 2 and 3. After 3 is deleted, the next insert gets 4, not 3.
TEST_F(AccessDialectTest, NumbersCounterKeysFromOne)
{
    for (int i = 0; i < 3; ++i)
        db.execute("insert into tblTree (Description) values ('t')");
    db.execute("delete from tblTree where Id = 3");
    db.execute("insert into tblTree (Description) values ('t')");
    Recordset keys = db.openRecordset("select Id from tblTree order by Id");
    QList<int> ids;
    for (; !keys.eof(); keys.moveNext())
        ids << keys.field("Id").value().toInt();
    EXPECT_EQ(ids, (QList<int>{1, 2, 4})) << "a counter does not hand out a number twice";
}

// A table written in capitals and lowercase column names are accepted, and 'BUILD' matches the
// stored 'Build'.
TEST_F(AccessDialectTest, ComparesTextAndNamesWithoutRegardToCase)
{
    db.execute("insert into TBLSETTINGS (section, [key], [value]) values ('Build', 'DbVersion', 'x')");
    EXPECT_EQ(rowCount(db, "select * from tblSettings where Section = 'BUILD'"), 1);
}

// The list holds the NTEXT, LONGTEXT, Identity, auto_increment and CHAR forms, ADD without COLUMN,
// an index with a prefix length, and the table.index form of DROP INDEX. Each must throw and leave
// the schema as it was.
TEST_F(AccessDialectTest, RejectsTheOtherEnginesForms)
{
    const QStringList otherForms{
        "ALTER TABLE tblDossiertypes ADD COLUMN ShowCabinet NTEXT, CreateDossier NTEXT, OpenDossier NTEXT",
        "ALTER TABLE tblDossiertypes ADD COLUMN ShowCabinet LONGTEXT, CreateDossier LONGTEXT, OpenDossier LONGTEXT",
        "CREATE TABLE tblTranslations (Id INTEGER Identity(1000,1)  CONSTRAINT IdTranslations PRIMARY KEY, strKey "
        "CHAR(255),NL CHAR(255),UK CHAR(255),GE CHAR(255),FR CHAR(255) )",
        "CREATE TABLE tblTranslations (Id BIGINT auto_increment  PRIMARY KEY, strKey CHAR(255),NL CHAR(255),UK "
        "CHAR(255),GE CHAR(255),FR CHAR(255) ) AUTO_INCREMENT = 1000",
        "ALTER TABLE tblDossierRefTabs ADD TabChanged CHAR(1) ",
        "CREATE TABLE tblCheckListRefFieldsUpLink (Id INTEGER Identity(1000,1)  CONSTRAINT idCheckListRefFieldsUpLink "
        "PRIMARY KEY, RefGuid CHAR(38), RefId INTEGER, ServerRefId INTEGER )",
        "CREATE TABLE tblCheckListRefFieldsUpLink (Id BIGINT auto_increment  PRIMARY KEY , RefGuid char(38), RefId "
        "INTEGER, ServerRefId INTEGER ) AUTO_INCREMENT = 1000",
        "ALTER TABLE tblDossierreference ADD DossierIdText CHAR(100)",
        "ALTER TABLE tblTreeItem ADD TreeItemGuid Char(38)",
        "CREATE INDEX indtreeItemGuid on tblTreeItem (TreeItemGuid(38))",
        "DROP INDEX tblDossierReference.indRefVal10",
        "CREATE TABLE tblDocExtraInfo(Id INTEGER Identity(1000,1)  CONSTRAINT IdDocExtraInfo PRIMARY KEY, DocId INTEGER "
        ",SendTo CHAR(255),SendFrom CHAR(255),SendOn CHAR(255),RecievedOn CHAR(255) , NrOfAttatchements INTEGER)",
        "CREATE TABLE tblDocExtraInfo(Id BIGINT auto_increment PRIMARY KEY , DocId INTEGER ,SendTo CHAR(255),SendFrom "
        "CHAR(255),SendOn CHAR(255),RecievedOn CHAR(255) , NrOfAttatchements INTEGER) AUTO_INCREMENT = 1000",
    };
    // Created first so the rejected "DROP INDEX tblDossierReference.indRefVal10" has a target; the
    // index surviving shows that the statement did nothing.
    db.execute("CREATE INDEX indRefVal10 on tblDossierReference (Value10 )");
    const QStringList tablesBefore = tableNames(db);
    const QStringList treeItemColumns = columnNames(db, "tblTreeItem");
    for (const QString& statement : otherForms)
        EXPECT_THROW(db.execute(statement), DbError) << statement.toStdString();
    EXPECT_EQ(tableNames(db), tablesBefore);
    EXPECT_EQ(columnNames(db, "tblTreeItem"), treeItemColumns);
    EXPECT_FALSE(columnNames(db, "tblDossierTypes").contains("showcabinet"));
    EXPECT_TRUE(indexNames(db).contains("indrefval10"));
}

TEST_F(AccessDialectTest, DropsAnIndexOnlyFromTheTableNamed)
{
    // The index lives on tblTree. Dropping it with tblTreeItem named fails, and the index stays.
    db.execute("CREATE INDEX indTreeId on tblTree (Description)");
    EXPECT_THROW(db.execute("DROP INDEX indTreeId on tblTreeItem"), DbError);
    EXPECT_TRUE(indexNames(db).contains("indtreeid"));
}

TEST_F(AccessDialectTest, AddsSeveralColumnsAllOrNone)
{
    // MEMO is accepted but NTEXT is not. The statement as a whole fails and First is not added
    // either.
    EXPECT_THROW(db.execute("ALTER TABLE tblTree ADD COLUMN First MEMO, Second NTEXT"), DbError);
    EXPECT_FALSE(columnNames(db, "tblTree").contains("first"));
}

TEST_F(AccessDialectTest, RunsOneStatementAtATime)
{
    // Two statements joined by ";" are rejected, and tblTreeItem is not dropped.
    EXPECT_THROW(db.execute("delete from tblTree; drop table tblTreeItem"), DbError);
    EXPECT_TRUE(tableNames(db).contains("tbltreeitem"));
}

}  // namespace
