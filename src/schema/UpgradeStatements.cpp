/*
 * Builds the fixed statement texts of the schema upgrade steps, one text per engine wherever
 * Access, SQL Server and MySQL syntax differ. EngineForms holds the three texts in the order
 * access, sqlServer, mySql, and of() hands a step the one for its dialect. The helpers addColumn
 * and guidIndex fill that triple from two texts, so a change that only one engine writes
 * differently is spelled once per variant. The row tables conversions106, indexes106 and
 * guidColumns115 are function-local statics built on their first call and returned by reference;
 * every other function builds a new value on each call.
 */
#include "schema/UpgradeStatements.h"

#include "schema/SchemaCatalogue.h"

namespace schema::upgrade {
namespace {

// An added column: Access and MySQL take ADD COLUMN (MySQL then makes a TEXT
// column); SQL Server wants ADD without the word COLUMN.
EngineForms addColumn(const QString& withColumn, const QString& withoutColumn)
{
    // Brace order follows the members access, sqlServer, mySql, so SQL Server gets the form
    // without COLUMN and MySQL shares the Access text.
    return {withColumn, withoutColumn, withColumn};
}

// A GUID index: MySQL indexes a TEXT column over a prefix of 38 characters.
EngineForms guidIndex(const QString& plain, const QString& prefixed)
{
    // Same member order: Access and SQL Server get the plain index, and MySQL gets the one whose
    // column carries a length of 38.
    return {plain, plain, prefixed};
}

}  // namespace

// The reference points into this object, so copy the result when the EngineForms is a temporary,
// as in longTextColumns108().of(d).
const QString& EngineForms::of(Dialect dialect) const
{
    // SqlServer breaks out of the switch instead of returning inside it, so SqlServer and any
    // Dialect value outside the three named all reach the sqlServer return below.
    switch (dialect) {
    case Dialect::Access:
        return access;
    case Dialect::MySql:
        return mySql;
    case Dialect::SqlServer:
        break;
    }
    return sqlServer;
}

// Field order per row: busyText, addStatement, table, fromColumn, toColumn, dropStatement,
// binderOnly. A row with a drop statement moves a column's data to the new column and then drops
// the old one, for example Key into SKey, then dropping [Key]. A row with an empty drop only
// copies the Id into the new column.
const std::vector<ConversionRow>& conversions106()
{
    // The texts use Access types (TEXT, LONG) only, with no per-engine form. tblDossierRefTabs and
    // tblDossierTabs each appear twice: once to rename Order to intOrder, and once to copy Id into
    // RefTabId or TabId.
    static const std::vector<ConversionRow> rows{
        {"Bezig met omvormen van instellingen", "ALTER TABLE tblSettings ADD COLUMN SKey TEXT(255)", "tblsettings",
         "Key", "SKey", "ALTER TABLE tblSettings DROP COLUMN [Key]", false},
        {"Bezig met omvormen van DbRelaties", "ALTER TABLE tblDossierDbRelation ADD COLUMN DbRelId LONG",
         "tblDossierDbRelation", "DossierId", "DbRelId", "", false},
        {"Bezig met omvormen van checklistvelden", "ALTER TABLE tblCheckListFields ADD COLUMN intOrder LONG",
         "tblCheckListFields", "Order", "intOrder", "ALTER TABLE tblCheckListFields DROP COLUMN Order", false},
        {"Bezig met omvormen van referentievelden", "ALTER TABLE tblCheckListRefFields ADD COLUMN intOrder LONG",
         "tblCheckListRefFields", "Order", "intOrder", "ALTER TABLE tblCheckListRefFields DROP COLUMN Order", false},
        {"Bezig met omvormen van velden", "ALTER TABLE tblDossierFields ADD COLUMN intOrder LONG", "tblDossierFields",
         "Order", "intOrder", "ALTER TABLE tblDossierFields DROP COLUMN Order", true},
        {"Bezig met omvormen van tab's", "ALTER TABLE tblDossierRefTabs ADD COLUMN intOrder LONG", "tblDossierRefTabs",
         "Order", "intOrder", "ALTER TABLE tblDossierRefTabs DROP COLUMN Order", true},
        {"Bezig met omvormen van Tab's", "ALTER TABLE tblDossierTabs ADD COLUMN intOrder LONG", "tblDossierTabs",
         "Order", "intOrder", "ALTER TABLE tblDossierTabs DROP COLUMN Order", true},
        {"Bezig met omvormen van schermen", "ALTER TABLE tblScreens ADD COLUMN ScreenId LONG", "tblScreens", "Id",
         "ScreenId", "", true},
        {"Bezig met omvormen van scherminstellingen", "ALTER TABLE tblScreenSettings ADD COLUMN ScreenSettingsId LONG",
         "tblScreenSettings", "Id", "ScreenSettingsId", "", true},
        {"Bezig met omvormen van referenties", "ALTER TABLE tblDossierReference ADD COLUMN RefId LONG",
         "tblDossierReference", "Id", "RefId", "", true},
        {"Bezig met omvormen van Relaties", "ALTER TABLE tblDossierRelations ADD COLUMN RelId LONG",
         "tblDossierRelations", "Id", "RelId", "", false},
        {"Bezig met omvormen van tab's", "ALTER TABLE tblDossierRefTabs ADD COLUMN RefTabId LONG", "tblDossierRefTabs",
         "Id", "RefTabId", "", true},
        {"Bezig met omvormen van types", "ALTER TABLE tblDossierTypes ADD COLUMN TypeId LONG", "tblDossierTypes", "Id",
         "TypeId", "", true},
        {"Bezig met omvormen van tab's", "ALTER TABLE tblDossierTabs ADD COLUMN TabId LONG", "tblDossierTabs", "Id",
         "TabId", "", true},
        {"Bezig met omvormen van documenten", "ALTER TABLE tblDocument ADD COLUMN DocId LONG", "tblDocument", "Id",
         "DocId", "", false},
        {"Bezig met omvormen van Tree's", "ALTER TABLE tblTree ADD COLUMN TreeId LONG", "tblTree", "Id", "TreeId", "",
         false},
        {"Bezig met omvormen van Items", "ALTER TABLE tblTreeItem ADD COLUMN TreeItemId LONG", "tblTreeItem", "Id",
         "TreeItemId", "", false},
    };
    // A static local, so every call returns the same vector, valid until the program ends.
    return rows;
}

const std::vector<IndexStatement>& indexes106()
{
    // An immediately invoked lambda fills the static once. The list then holds 22 statements: 3
    // fixed ones, 10 generated ones, 5 binder-only ones, then 4 for every database.
    static const std::vector<IndexStatement> rows = [] {
        std::vector<IndexStatement> list{
            {"CREATE INDEX indDocId on tblDocument (DocId )", false},
            {"CREATE INDEX indDbRelId on tblDossierDbRelation (DbRelId )", false},
            {"CREATE INDEX indRefId on tblDossierReference (RefId )", true},
        };
        // i runs from 1 to 10. For i = 1 the text is "CREATE INDEX indRefVal1 on
        // tblDossierReference (Value1 )". All ten are binder-only.
        for (int i = 1; i <= 10; ++i)
            list.push_back({"CREATE INDEX indRefVal" + QString::number(i) + " on tblDossierReference (Value" +
                                QString::number(i) + " )",
                            true});
        // Indexes on tables that only binder databases are given in step 1.0.6, so they are marked
        // binderOnly.
        for (const char* text : {"CREATE INDEX indRefTabId on tblDossierRefTabs (RefTabId )",
                                 "CREATE INDEX indTabId on tblDossierTabs (TabId )",
                                 "CREATE INDEX indTypeId on tblDossierTypes ( TypeId )",
                                 "CREATE INDEX indScreenId on tblScreens (ScreenId )",
                                 "CREATE INDEX indScreenSettingsId on tblScreenSettings (ScreenSettingsId )"})
            list.push_back({text, true});
        // Tables present on every database, so these run whether or not binders exist.
        for (const char* text : {"CREATE INDEX indRelId on tblDossierRelations ( RelId )",
                                 "CREATE INDEX indSectionKey on tblSettings ( Section , SKey )",
                                 "CREATE INDEX indTreeId on tblTree (TreeId )",
                                 "CREATE INDEX indTreeItemId on tblTreeItem (TreeItemId )"})
            list.push_back({text, false});
        return list;
    }();
    return rows;
}

EngineForms longTextColumns108()
{
    // One ALTER adds all three columns. The long-text type differs per engine: MEMO for Access,
    // NTEXT for SQL Server, LONGTEXT for MySQL.
    return {"ALTER TABLE tblDossiertypes ADD COLUMN ShowCabinet MEMO, CreateDossier MEMO, OpenDossier MEMO",
            "ALTER TABLE tblDossiertypes ADD COLUMN ShowCabinet NTEXT, CreateDossier NTEXT, OpenDossier NTEXT",
            "ALTER TABLE tblDossiertypes ADD COLUMN ShowCabinet LONGTEXT, CreateDossier LONGTEXT, OpenDossier LONGTEXT"};
}

EngineForms translationTable109()
{
    // The key is COUNTER on Access. On SQL Server it is Identity(1000,1) and on MySQL
    // auto_increment starting at 1000, so new ids begin at 1000 on the server engines.
    return {"CREATE TABLE tblTranslations (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, strKey TEXT(255),NL TEXT(255),"
            "UK TEXT(255),GE TEXT(255),FR TEXT(255) )",
            "CREATE TABLE tblTranslations (Id INTEGER Identity(1000,1)  CONSTRAINT IdTranslations PRIMARY KEY, "
            "strKey CHAR(255),NL CHAR(255),UK CHAR(255),GE CHAR(255),FR CHAR(255) )",
            "CREATE TABLE tblTranslations (Id BIGINT auto_increment  PRIMARY KEY, strKey CHAR(255),NL CHAR(255),"
            "UK CHAR(255),GE CHAR(255),FR CHAR(255) ) AUTO_INCREMENT = 1000"};
}

QStringList indexes111()
{
    // The table names go out in the letter case the application always used.
    return {"CREATE INDEX indChecklistFields on tblChecklistFields (Id)",
            "CREATE INDEX indChecklistRefFields on tblChecklistRefFields (Id)",
            "CREATE INDEX indTabChecklistRefFields on tblChecklistRefFields (TabRefId)",
            "CREATE INDEX indDossierFields on tblDossierFields (DossierId)",
            "CREATE INDEX indDossierRefTabs on tblDossierReftabs (DossierReferenceId)",
            "CREATE INDEX indRelDossierId on tblDossierRelations (DossierId)",
            "CREATE INDEX indRelTreeId on tblDossierRelations (TreeId)",
            "CREATE INDEX indtabdossierid on tblDossierTabs (DossierTypeId)",
            "CREATE INDEX indscreensettingsScreenId on tblscreensettings (ScreenId)",
            "CREATE INDEX indstrKey on tblTranslations (strKey)",
            "CREATE INDEX indParentId on tblTreeItem (parentId)"};
}

EngineForms tabChangedColumn112()
{
    // Access and MySQL get TEXT(1) with the word COLUMN. SQL Server gets CHAR(1) without it.
    return addColumn("ALTER TABLE tblDossierRefTabs ADD COLUMN TabChanged TEXT(1)",
                     "ALTER TABLE tblDossierRefTabs ADD TabChanged CHAR(1) ");
}

std::vector<EngineForms> uploadLinkTables113()
{
    // The upload link tables with their SQL Server constraint names, in the order they are made.
    static const std::pair<const char*, const char*> kTables[] = {
        {"tblCheckListRefFieldsUpLink", "idCheckListRefFieldsUpLink"},
        {"tblDocumentUpLink", "IdDocumentFieldsUpLink"},
        {"tblDossierDbRelationUpLink", "IdDossierDbRelationUpLink"},
        {"tblDossierReferenceUpLink", "IdDossierReferenceUpLink"},
        {"tblDossierRefTabsUpLink", "IdDossierRefTabsUpLink"},
        {"tblDossierRelationsUpLink", "IdDossierRelationsUpLink"},
        {"tblTreeUpLink", "IdTreeUpLink"},
        {"tblTreeItemUpLink", "IdTreeItemUpLink"},
    };
    std::vector<EngineForms> forms;
    // Each pair yields one EngineForms; %1 is the table and %2 the constraint. For tblTreeUpLink
    // the SQL Server form begins "CREATE TABLE tblTreeUpLink (Id INTEGER Identity(1000,1)
    // CONSTRAINT IdTreeUpLink PRIMARY KEY".
    for (const auto& [table, constraint] : kTables)
        forms.push_back(
            {QStringLiteral("CREATE TABLE %1 (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, RefGuid TEXT(38), "
                            "RefId INTEGER, ServerRefId INTEGER )")
                 .arg(table),
             QStringLiteral("CREATE TABLE %1 (Id INTEGER Identity(1000,1)  CONSTRAINT %2 PRIMARY KEY, "
                            "RefGuid CHAR(38), RefId INTEGER, ServerRefId INTEGER )")
                 .arg(table, constraint),
             QStringLiteral("CREATE TABLE %1 (Id BIGINT auto_increment  PRIMARY KEY , RefGuid char(38), "
                            "RefId INTEGER, ServerRefId INTEGER ) AUTO_INCREMENT = 1000")
                 .arg(table)});
    // Built anew on each call, in the table order of kTables.
    return forms;
}

QStringList uploadLinkIndexes113()
{
    // One index on (RefGuid, RefId) per upload link table, in the same order as
    // uploadLinkTables113, with one text for every engine.
    return {"CREATE INDEX indCheckListRefFieldsUpLink on tblCheckListRefFieldsUpLink (RefGuid , RefId )",
            "CREATE INDEX indDocumentUpLink on tbldocumentUpLink (RefGuid , RefId )",
            "CREATE INDEX indDossierDbRelationUpLink on tblDossierdbRelationUpLink (RefGuid , RefId )",
            "CREATE INDEX indDossierReferenceUpLink on tblDossierReferenceUpLink (RefGuid , RefId )",
            "CREATE INDEX indDossierRefTabsUpLink on tblDossierRefTabsUpLink (RefGuid , RefId )",
            "CREATE INDEX indDossierRelationsUpLink on tblDossierRelationsUpLink (RefGuid , RefId )",
            "CREATE INDEX indTreeUpLink on tblTreeUpLink (RefGuid , RefId )",
            "CREATE INDEX indTreeItemUpLink on tblTreeItemUpLink (RefGuid , RefId )"};
}

EngineForms dossierIdTextColumn113()
{
    // Adds the 100-character column DossierIdText. As with addColumn, SQL Server gets the form
    // without COLUMN.
    return addColumn("ALTER TABLE tblDossierreference ADD COLUMN DossierIdText TEXT(100)",
                     "ALTER TABLE tblDossierreference ADD DossierIdText CHAR(100)");
}

const std::vector<GuidColumnRow>& guidColumns115()
{
    // Pairs each table's two add texts through addColumn and its two index texts through
    // guidIndex. dropsRefVal10 defaults to false, and only the tblDossierReference row sets it.
    auto row = [](const char* table, const char* addWithColumn, const char* add, const char* index,
                  const char* indexPrefixed, bool binderOnly, bool dropsRefVal10 = false) {
        return GuidColumnRow{table, addColumn(addWithColumn, add), guidIndex(index, indexPrefixed), binderOnly,
                             dropsRefVal10};
    };
    // 11 rows, each adding a 38-character GUID column and its index. Six of them are binderOnly:
    // the reference, reference tab, tab, type, screen and screen settings tables.
    static const std::vector<GuidColumnRow> rows{
        row("tblTreeItem", "ALTER TABLE tblTreeItem ADD COLUMN TreeItemGuid Text(38)",
            "ALTER TABLE tblTreeItem ADD TreeItemGuid Char(38)",
            "CREATE INDEX indtreeItemGuid on tblTreeItem (TreeItemGuid)",
            "CREATE INDEX indtreeItemGuid on tblTreeItem (TreeItemGuid(38))", false),
        row("tblDocument", "ALTER TABLE tblDocument ADD COLUMN DocGuid Text(38)",
            "ALTER TABLE tblDocument ADD DocGuid Char(38)", "CREATE INDEX indDocGuid on tblDocument (DocGuid)",
            "CREATE INDEX indDocGuid on tblDocument (DocGuid(38))", false),
        row("tblDossierDbRelation", "ALTER TABLE tblDossierDbRelation ADD COLUMN DbRelGuid Text(38)",
            "ALTER TABLE tblDossierDbRelation ADD DbRelGuid Char(38)",
            "CREATE INDEX indDbRelGuid on tblDossierDbRelation (DbRelGuid)",
            "CREATE INDEX indDbRelGuid on tblDossierDbRelation (DbRelGuid(38))", false),
        row("tblDossierReference", "ALTER TABLE tblDossierReference ADD COLUMN RefGuid Text(38)",
            "ALTER TABLE tblDossierReference ADD RefGuid Char(38)",
            "CREATE INDEX indRefGuid on tblDossierReference (RefGuid)",
            "CREATE INDEX indRefGuid on tblDossierReference (RefGuid(38))", true, true),
        row("tblDossierRefTabs", "ALTER TABLE tblDossierRefTabs ADD COLUMN RefTabGuid Text(38)",
            "ALTER TABLE tblDossierRefTabs ADD RefTabGuid Char(38)",
            "CREATE INDEX indRefTabGuid on tblDossierRefTabs (RefTabGuid)",
            "CREATE INDEX indRefTabGuid on tblDossierRefTabs (RefTabGuid(38))", true),
        row("tblDossierTabs", "ALTER TABLE tblDossierTabs ADD COLUMN TabGuid Text(38)",
            "ALTER TABLE tblDossierTabs ADD  TabGuid Char(38)", "CREATE INDEX indTabGuid on tblDossierTabs (TabGuid)",
            "CREATE INDEX indTabGuid on tblDossierTabs (TabGuid(38))", true),
        row("tblDossierTypes", "ALTER TABLE tblDossierTypes ADD COLUMN TypeGuid Text(38)",
            "ALTER TABLE tblDossierTypes ADD TypeGuid Char(38)",
            "CREATE INDEX indTypeGuid on tblDossierTypes (TypeGuid)",
            "CREATE INDEX indTypeGuid on tblDossierTypes (TypeGuid(38))", true),
        row("tblScreens", "ALTER TABLE tblScreens ADD COLUMN ScreenGuid Text(38)",
            "ALTER TABLE tblScreens ADD ScreenGuid Char(38)", "CREATE INDEX indScreenGuid on tblScreens (ScreenGuid)",
            "CREATE INDEX indScreenGuid on tblScreens (ScreenGuid(38))", true),
        row("tblScreenSettings", "ALTER TABLE tblScreenSettings ADD COLUMN ScreenSettingsGuid Text(38)",
            "ALTER TABLE tblScreenSettings ADD ScreenSettingsGuid Char(38)",
            "CREATE INDEX indScreenSettingsGuid on tblScreenSettings (ScreenSettingsGuid)",
            "CREATE INDEX indScreenSettingsGuid on tblScreenSettings (ScreenSettingsGuid(38))", true),
        row("tblDossierRelations", "ALTER TABLE tblDossierRelations ADD COLUMN RelGuid Text(38)",
            "ALTER TABLE tblDossierRelations ADD RelGuid Char(38)",
            "CREATE INDEX indRelGuid on tblDossierRelations (RelGuid)",
            "CREATE INDEX indRelGuid on tblDossierRelations (RelGuid(38))", false),
        row("tblTree", "ALTER TABLE tblTree ADD COLUMN TreeGuid Text(38)", "ALTER TABLE tblTree ADD TreeGuid Char(38)",
            "CREATE INDEX indTreeGuid on tblTree (TreeGuid)", "CREATE INDEX indTreeGuid on tblTree (TreeGuid(38))",
            false),
    };
    return rows;
}

EngineForms dropRefVal10()
{
    // Access and MySQL name the table after ON; SQL Server writes table.index.
    const QString on = QStringLiteral("DROP INDEX indRefVal10 on tblDossierReference");
    // Member order again: the second text, table.index, is the SQL Server form.
    return {on, QStringLiteral("DROP INDEX tblDossierReference.indRefVal10"), on};
}

EngineForms checklistGuidColumn116()
{
    // Adds the checklist GUID column with the usual split: COLUMN for Access and MySQL, no COLUMN
    // for SQL Server.
    return addColumn("ALTER TABLE tblCheckListRefFields ADD COLUMN clGuid Text(38)",
                     "ALTER TABLE tblCheckListRefFields ADD clGuid Char(38)");
}

EngineForms checklistGuidIndex116()
{
    // As with the other GUID indexes, only MySQL's form gives the column a length of 38.
    return guidIndex("CREATE INDEX indCheckGuid on tblChecklistRefFields  (CLGuid)",
                     "CREATE INDEX indCheckGuid on tblChecklistRefFields  (CLGuid(38))");
}

EngineForms docExtraInfoTable118()
{
    // Same column set on each engine. The key is COUNTER on Access, and on the server engines it
    // starts at 1000 as in the translation table.
    return {"CREATE TABLE tblDocExtraInfo(Id COUNTER CONSTRAINT IdConst PRIMARY KEY, DocId Long,SendTo TEXT(255),"
            "SendFrom TEXT(255),SendOn TEXT(255),RecievedOn TEXT(255) , NrOfAttatchements LONG)",
            "CREATE TABLE tblDocExtraInfo(Id INTEGER Identity(1000,1)  CONSTRAINT IdDocExtraInfo PRIMARY KEY, "
            "DocId INTEGER ,SendTo CHAR(255),SendFrom CHAR(255),SendOn CHAR(255),RecievedOn CHAR(255) , "
            "NrOfAttatchements INTEGER)",
            "CREATE TABLE tblDocExtraInfo(Id BIGINT auto_increment PRIMARY KEY , DocId INTEGER ,SendTo CHAR(255),"
            "SendFrom CHAR(255),SendOn CHAR(255),RecievedOn CHAR(255) , NrOfAttatchements INTEGER) "
            "AUTO_INCREMENT = 1000"};
}

QString docExtraInfoIndex118()
{
    // A single text that every engine accepts, so it is a plain QString rather than EngineForms.
    return QStringLiteral("CREATE INDEX indDocExId on tblDocExtraInfo(DocId )");
}

}  // namespace schema::upgrade
