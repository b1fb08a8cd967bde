/*
 * Describes every table, column and index of the schema once, with the version each came in, and
 * answers which of them a database holds at a given version. Small builders make the column
 * definitions; two row tables then overlay an Access file's different history on the tables and
 * columns, and a third row table becomes the index list. tables() and indexes() build their lists
 * once and keep them, so the pointers handed out stay valid. The since, binder-only and name
 * queries choose between the general and the Access values by road, and tablesAt, columnsAt and
 * indexesAt filter with them.
 */
#include "schema/SchemaCatalogue.h"

#include "schema/SchemaVersion.h"

#include <algorithm>

namespace schema {
namespace {

using T = ColumnType;

// A key column, named Id unless told otherwise; typeWord makes it COUNTER on Access, INTEGER on
// SQL Server and BIGINT on MySQL.
ColumnDef key(const QString& name = QStringLiteral("Id"))
{
    return {name, T::Key};
}

// A whole number: LONG on Access, INTEGER on SQL Server and MySQL.
ColumnDef whole(const QString& name)
{
    return {name, T::Long};
}

// Typed like a Long column except on MySQL, where it is BIGINT like the Key column.
ColumnDef copyOfKey(const QString& name)
{
    return {name, T::KeyCopy};
}

// A fixed-width text whose Access width defaults to the general one: text("TabType", 255, 50)
// gives CHAR(255) on SQL Server and MySQL but TEXT(50) on Access.
ColumnDef text(const QString& name, int width, int accessWidth = 0)
{
    return {name, T::Text, width, accessWidth ? accessWidth : width};
}

// A long text: MEMO, NTEXT or LONGTEXT by engine.
ColumnDef memo(const QString& name)
{
    return {name, T::Memo};
}

ColumnDef bit(const QString& name)
{
    return {name, T::Bit};
}

// A text column that came after creation and carries its own since version; its Access width
// equals its width, and on MySQL it becomes plain TEXT.
ColumnDef added(const QString& name, int width, const QString& since, bool binderOnly = false)
{
    return {name, T::AddedText, width, width, since, binderOnly};
}

// An added text of width 38, since 1.1.5 unless told otherwise.
ColumnDef guid(const QString& name, const QString& since = QStringLiteral("1.1.5"), bool binderOnly = false)
{
    return added(name, 38, since, binderOnly);
}

// Builds the 71 columns of tblDossierReference in order: key, two numbers, Field1 to Field30,
// Value1 to Value30, then the eight last ones.
std::vector<ColumnDef> dossierReferenceColumns()
{
    std::vector<ColumnDef> columns{key(), whole(QStringLiteral("DossierId")), whole(QStringLiteral("DossierType"))};
    for (int i = 1; i <= 30; ++i)
        columns.push_back(text(QStringLiteral("Field%1").arg(i), 50));
    // The Value columns are twice as wide as the Field columns, 100 against 50.
    for (int i = 1; i <= 30; ++i)
        columns.push_back(text(QStringLiteral("Value%1").arg(i), 100));
    // RefGuid is binder only on every road, because its binderOnly is set on the column itself.
    for (ColumnDef column : {whole(QStringLiteral("ExternalField")), text(QStringLiteral("Description"), 255),
                             memo(QStringLiteral("Memo")), whole(QStringLiteral("UseMemo")),
                             text(QStringLiteral("SaveSettings"), 50), copyOfKey(QStringLiteral("RefId")),
                             added(QStringLiteral("DossierIdText"), 100, QStringLiteral("1.1.3")),
                             guid(QStringLiteral("RefGuid"), QStringLiteral("1.1.5"), true)})
        columns.push_back(column);
    return columns;
}

// Every upload link table has the same four columns and came in 1.1.3; its RefId and ServerRefId
// are Integer, so they are INTEGER on Access too, unlike Long.
TableDef uploadLinkTable(const QString& name, const QString& constraint)
{
    return {name, constraint, QStringLiteral("1.1.3"),
            {key(), text(QStringLiteral("RefGuid"), 38), {QStringLiteral("RefId"), T::Integer},
             {QStringLiteral("ServerRefId"), T::Integer}}};
}

// Where an Access file's tables came from: the delivered base file ("0") or a
// step before 1.0.8; tables made later came in the same step on every engine.
struct AccessTableRow {
    // Compared with the TableDef names exactly, so spelling and case must match buildTables.
    const char16_t* table;
    const char16_t* since;
    // Set for a table that the Access road gives only to binder databases; binderOnlyOn reads it
    // on that road alone.
    bool binderOnly;
};

// Every table named here must be in buildTables, and every column row's column must be in its
// table, because applyAccessHistory uses the lookup result directly.
constexpr AccessTableRow kAccessTables[] = {
    {u"tblCheckListFields", u"1.0.3", false},   {u"tblCheckListRefFields", u"1.0.3", false},
    {u"tblDocument", u"0", false},              {u"tblDossierDbRelation", u"0", false},
    {u"tblDossierFields", u"0", false},         {u"tblDossierLinks", u"0", false},
    {u"tblDossierReference", u"0", false},      {u"tblDossierRefTabs", u"1.0.1", true},
    {u"tblDossierRelations", u"0", false},      {u"tblDossierTabs", u"1.0.1", true},
    {u"tblDossierTypes", u"0", true},           {u"tblScreens", u"1.0.5", true},
    {u"tblScreenSettings", u"1.0.5", true},     {u"tblSettings", u"0", false},
    {u"tblTree", u"0", false},                  {u"tblTreeItem", u"0", false},
};

// The Access columns whose history differs from their table's: added by a
// step before 1.0.8 (marked binder only where that step skips other
// databases), or carried under a reserved word until step 1.0.6 replaced it.
struct AccessColumnRow {
    const char16_t* table;
    const char16_t* column;
    const char16_t* since;  // empty: with the table
    bool binderOnly = false;
    // Non-empty only for a column that the Access road first carried under another name; nameAt
    // returns it before the rename.
    const char16_t* formerName = u"";
    // When set, the rename reaches binder databases only, so a non-binder Access file keeps the
    // former name at every version.
    bool renameBinderOnly = false;
};

// tblDossierFields IntOrder, for example, stays "Order" on a non-binder Access file at every
// version, while on a binder one it reads "IntOrder" from 1.0.6 on.
constexpr AccessColumnRow kAccessColumns[] = {
    {u"tblCheckListFields", u"IntOrder", u"", false, u"Order", false},
    {u"tblCheckListRefFields", u"IntOrder", u"", false, u"Order", false},
    {u"tblDocument", u"DocId", u"1.0.6"},
    {u"tblDossierDbRelation", u"DbRelId", u"1.0.6"},
    {u"tblDossierFields", u"IntOrder", u"", false, u"Order", true},
    {u"tblDossierReference", u"SaveSettings", u"1.0.2", true},
    {u"tblDossierReference", u"RefId", u"1.0.6", true},
    {u"tblDossierRefTabs", u"IntOrder", u"", false, u"Order", true},
    {u"tblDossierRefTabs", u"RefTabId", u"1.0.6", true},
    {u"tblDossierRelations", u"RelId", u"1.0.6"},
    {u"tblDossierTabs", u"IntOrder", u"", false, u"Order", true},
    {u"tblDossierTabs", u"AutoCreate", u"1.0.4", true},
    {u"tblDossierTabs", u"TabId", u"1.0.6", true},
    // The base file carries TypeId already (step 1.0.1 reads it); 1.0.6 only fills it.
    {u"tblDossierTypes", u"TypeId", u"0", true},
    {u"tblDossierTypes", u"ShowCabinet", u"1.0.8"},
    {u"tblDossierTypes", u"CreateDossier", u"1.0.8"},
    {u"tblDossierTypes", u"OpenDossier", u"1.0.8"},
    {u"tblScreens", u"ScreenId", u"1.0.6", true},
    {u"tblScreenSettings", u"ScreenSettingsId", u"1.0.6", true},
    {u"tblSettings", u"SKey", u"", false, u"Key", false},
    {u"tblTree", u"TreeId", u"1.0.6"},
    {u"tblTreeItem", u"TreeItemId", u"1.0.6"},
};

// Writes the Access values into the matching tables and columns in place; a row with an empty
// since writes an empty accessSince, which makes sinceOn fall back to its other rules.
void applyAccessHistory(std::vector<TableDef>& list)
{
    // Matches names exactly, unlike findTable, which ignores case.
    auto table = [&](const char16_t* name) -> TableDef& {
        return *std::find_if(list.begin(), list.end(),
                             [&](const TableDef& t) { return t.name == QStringView(name); });
    };
    for (const AccessTableRow& row : kAccessTables) {
        TableDef& def = table(row.table);
        def.accessSince = QString::fromUtf16(row.since);
        def.accessBinderOnly = row.binderOnly;
    }
    for (const AccessColumnRow& row : kAccessColumns) {
        auto& columns = table(row.table).columns;
        ColumnDef& column = *std::find_if(columns.begin(), columns.end(),
                                          [&](const ColumnDef& c) { return c.name == QStringView(row.column); });
        column.accessSince = QString::fromUtf16(row.since);
        column.accessBinderOnly = row.binderOnly;
        column.formerName = QString::fromUtf16(row.formerName);
        column.renameBinderOnly = row.renameBinderOnly;
    }
}

// Lists the tables in the order tablesAt reports them: most came in 1.0.8, tblTranslations in
// 1.0.9, the upload link tables in 1.1.3 and tblDocExtraInfo in 1.1.8.
std::vector<TableDef> buildTables()
{
    // The since of every table made at creation; the later tables give their own.
    const QString created = QStringLiteral("1.0.8");
    std::vector<TableDef> list{
        {QStringLiteral("tblCheckListFields"), QStringLiteral("IdConst"), created,
         {key(), text(QStringLiteral("TabType"), 255, 50), whole(QStringLiteral("IntOrder")),
          text(QStringLiteral("FieldDescription"), 255), text(QStringLiteral("FieldType"), 255, 50),
          whole(QStringLiteral("NumberToRecieve")), text(QStringLiteral("DescriptionsToCheck"), 255)}},
        {QStringLiteral("tblCheckListRefFields"), QStringLiteral("IdConstFields"), created,
         {key(), whole(QStringLiteral("TabRefId")), whole(QStringLiteral("IntOrder")),
          text(QStringLiteral("FieldDescription"), 255), text(QStringLiteral("FieldType"), 255, 50),
          whole(QStringLiteral("IsNeeded")), whole(QStringLiteral("IsPresent")), text(QStringLiteral("CheckDate"), 255, 50),
          text(QStringLiteral("Checkuser"), 255, 50), text(QStringLiteral("DescriptionsToCheck"), 255),
          guid(QStringLiteral("clGuid"), QStringLiteral("1.1.6"), true)}},
        {QStringLiteral("tblDocExtraInfo"), QStringLiteral("IdDocExtraInfo"), QStringLiteral("1.1.8"),
         {key(), whole(QStringLiteral("DocId")), text(QStringLiteral("SendTo"), 255), text(QStringLiteral("SendFrom"), 255),
          text(QStringLiteral("SendOn"), 255), text(QStringLiteral("RecievedOn"), 255),
          whole(QStringLiteral("NrOfAttatchements"))}},
        {QStringLiteral("tblDocument"), QStringLiteral("IdConstDocument"), created,
         {key(), text(QStringLiteral("ExternalId"), 255), text(QStringLiteral("InsertedBy"), 255),
          whole(QStringLiteral("InsertDate")), whole(QStringLiteral("InsertTime")), text(QStringLiteral("Description"), 255),
          bit(QStringLiteral("ReadOnly")), text(QStringLiteral("Type"), 255), copyOfKey(QStringLiteral("DocId")),
          guid(QStringLiteral("DocGuid"))}},
        {QStringLiteral("tblDossierDbRelation"), QStringLiteral("IdConstDbRel"), created,
         {key(QStringLiteral("DossierId")), text(QStringLiteral("dbKey"), 255), copyOfKey(QStringLiteral("DbRelId")),
          guid(QStringLiteral("DbRelGuid"))}},
        {QStringLiteral("tblDossierFields"), QStringLiteral("IdConstDosFields"), created,
         {key(), whole(QStringLiteral("DossierId")), whole(QStringLiteral("IntOrder")),
          text(QStringLiteral("FieldDescription"), 255), text(QStringLiteral("FieldType"), 255),
          whole(QStringLiteral("IsExternal")), whole(QStringLiteral("IsIndex")), whole(QStringLiteral("InDescription"))}},
        {QStringLiteral("tblDossierLinks"), QStringLiteral("IdConstLinks"), created,
         {key(), whole(QStringLiteral("DossierFrom")), whole(QStringLiteral("DossierTo"))}},
        {QStringLiteral("tblDossierReference"), QStringLiteral("IdConstRef"), created, dossierReferenceColumns()},
        {QStringLiteral("tblDossierRefTabs"), QStringLiteral("IdConstRefTabs"), created,
         {key(), whole(QStringLiteral("DossierReferenceId")), text(QStringLiteral("TabDescription"), 255, 50),
          text(QStringLiteral("TabType"), 255, 50), whole(QStringLiteral("IntOrder")), copyOfKey(QStringLiteral("RefTabId")),
          added(QStringLiteral("TabChanged"), 1, QStringLiteral("1.1.2")),
          guid(QStringLiteral("RefTabGuid"), QStringLiteral("1.1.5"), true)}},
        {QStringLiteral("tblDossierRelations"), QStringLiteral("IdConstRel"), created,
         {key(), whole(QStringLiteral("DossierId")), text(QStringLiteral("Type"), 255),
          text(QStringLiteral("DossierDescription"), 255), whole(QStringLiteral("ChildDossierId")),
          text(QStringLiteral("ChildType"), 255), whole(QStringLiteral("TreeId")), copyOfKey(QStringLiteral("RelId")),
          guid(QStringLiteral("RelGuid"))}},
        {QStringLiteral("tblDossierTabs"), QStringLiteral("IdConstTabs"), created,
         {key(), whole(QStringLiteral("DossierTypeId")), text(QStringLiteral("TabDescription"), 255, 50),
          text(QStringLiteral("TabType"), 255, 50), whole(QStringLiteral("IntOrder")),
          text(QStringLiteral("AutoCreate"), 255, 3), copyOfKey(QStringLiteral("TabId")),
          guid(QStringLiteral("TabGuid"), QStringLiteral("1.1.5"), true)}},
        {QStringLiteral("tblDossierTypes"), QStringLiteral("IdConstTypes"), created,
         {key(), text(QStringLiteral("DossierType"), 255), text(QStringLiteral("DossierDescription"), 255),
          whole(QStringLiteral("UseMemo")), copyOfKey(QStringLiteral("TypeId")), memo(QStringLiteral("ShowCabinet")),
          memo(QStringLiteral("CreateDossier")), memo(QStringLiteral("OpenDossier")),
          guid(QStringLiteral("TypeGuid"), QStringLiteral("1.1.5"), true)}},
        {QStringLiteral("tblScreens"), QStringLiteral("IdConstScreens"), created,
         {key(), text(QStringLiteral("Description"), 255), whole(QStringLiteral("DossierType")),
          text(QStringLiteral("ApplicationName"), 255), copyOfKey(QStringLiteral("ScreenId")),
          guid(QStringLiteral("ScreenGuid"), QStringLiteral("1.1.5"), true)}},
        {QStringLiteral("tblScreenSettings"), QStringLiteral("IdConstScreenSet"), created,
         {key(), whole(QStringLiteral("ScreenId")), text(QStringLiteral("Class"), 255), text(QStringLiteral("WindowText"), 255),
          whole(QStringLiteral("FieldNumber")), text(QStringLiteral("SearchTokens"), 255, 50),
          copyOfKey(QStringLiteral("ScreenSettingsId")),
          guid(QStringLiteral("ScreenSettingsGuid"), QStringLiteral("1.1.5"), true)}},
        {QStringLiteral("tblSettings"), QStringLiteral("IdConstSetting"), created,
         {key(), text(QStringLiteral("Section"), 255), text(QStringLiteral("SKey"), 255), text(QStringLiteral("Value"), 255)}},
        {QStringLiteral("tblTranslations"), QStringLiteral("IdTranslations"), QStringLiteral("1.0.9"),
         {key(), text(QStringLiteral("strKey"), 255), text(QStringLiteral("NL"), 255), text(QStringLiteral("UK"), 255),
          text(QStringLiteral("GE"), 255), text(QStringLiteral("FR"), 255)}},
        {QStringLiteral("tblTree"), QStringLiteral("IdConstTree"), created,
         {key(), text(QStringLiteral("Description"), 255), bit(QStringLiteral("NewEnabled")),
          bit(QStringLiteral("DeleteEnabled")), bit(QStringLiteral("UpdateEnabled")), whole(QStringLiteral("TopItemId")),
          copyOfKey(QStringLiteral("TreeId")), guid(QStringLiteral("TreeGuid"))}},
        {QStringLiteral("tblTreeItem"), QStringLiteral("IdConstItem"), created,
         {key(), text(QStringLiteral("Type"), 255), whole(QStringLiteral("ItemId")), whole(QStringLiteral("ParentId")),
          text(QStringLiteral("Description"), 255), copyOfKey(QStringLiteral("TreeItemId")),
          guid(QStringLiteral("TreeItemGuid"))}},
        uploadLinkTable(QStringLiteral("tblCheckListRefFieldsUpLink"), QStringLiteral("idCheckListRefFieldsUpLink")),
        uploadLinkTable(QStringLiteral("tblDocumentUpLink"), QStringLiteral("IdDocumentFieldsUpLink")),
        uploadLinkTable(QStringLiteral("tblDossierDbRelationUpLink"), QStringLiteral("IdDossierDbRelationUpLink")),
        uploadLinkTable(QStringLiteral("tblDossierReferenceUpLink"), QStringLiteral("IdDossierReferenceUpLink")),
        uploadLinkTable(QStringLiteral("tblDossierRefTabsUpLink"), QStringLiteral("IdDossierRefTabsUpLink")),
        uploadLinkTable(QStringLiteral("tblDossierRelationsUpLink"), QStringLiteral("IdDossierRelationsUpLink")),
        uploadLinkTable(QStringLiteral("tblTreeUpLink"), QStringLiteral("IdTreeUpLink")),
        uploadLinkTable(QStringLiteral("tblTreeItemUpLink"), QStringLiteral("IdTreeItemUpLink")),
    };
    // The Access overlay runs before the list is stored, so tables() only ever shows the finished
    // definitions.
    applyAccessHistory(list);
    return list;
}

struct IndexRow {
    const char16_t* name;
    const char16_t* table;
    const char16_t* columnsText;
    const char16_t* since;
    bool binderOnly = false;
    // Empty when the index is never dropped; indexesAt applies a drop only to binder databases.
    const char16_t* droppedIn = u"";
    bool accessBinderOnly = false;  // made by step 1.0.6 only on a binder database
    // Copied into IndexDef unchanged; 0 for most rows.
    int mySqlPrefix = 0;
};

// In the order of their tables; the 1.0.8 indexes in the order creation makes them.
// An Access file gets the 1.0.8 indexes from step 1.0.6.
constexpr IndexRow kIndexRows[] = {
    {u"indChecklistFields", u"tblCheckListFields", u"Id", u"1.1.1"},
    {u"indChecklistRefFields", u"tblCheckListRefFields", u"Id", u"1.1.1"},
    {u"indTabChecklistRefFields", u"tblCheckListRefFields", u"TabRefId", u"1.1.1"},
    {u"indCheckGuid", u"tblCheckListRefFields", u"CLGuid", u"1.1.6", true, u"", false, 38},
    {u"indDocExId", u"tblDocExtraInfo", u"DocId ", u"1.1.8"},
    {u"indDocId", u"tblDocument", u"DocId ", u"1.0.8"},
    {u"indDocGuid", u"tblDocument", u"DocGuid", u"1.1.5", false, u"", false, 38},
    {u"indDbRelId", u"tblDossierDbRelation", u"DbRelId ", u"1.0.8"},
    {u"indDbRelGuid", u"tblDossierDbRelation", u"DbRelGuid", u"1.1.5", false, u"", false, 38},
    {u"indDossierFields", u"tblDossierFields", u"DossierId", u"1.1.1"},
    {u"indRefId", u"tblDossierReference", u"RefId ", u"1.0.8", false, u"", true, 0},
    {u"indRefVal1", u"tblDossierReference", u"Value1 ", u"1.0.8", false, u"", true, 0},
    {u"indRefVal2", u"tblDossierReference", u"Value2 ", u"1.0.8", false, u"", true, 0},
    {u"indRefVal3", u"tblDossierReference", u"Value3 ", u"1.0.8", false, u"", true, 0},
    {u"indRefVal4", u"tblDossierReference", u"Value4 ", u"1.0.8", false, u"", true, 0},
    {u"indRefVal5", u"tblDossierReference", u"Value5 ", u"1.0.8", false, u"", true, 0},
    {u"indRefVal6", u"tblDossierReference", u"Value6 ", u"1.0.8", false, u"", true, 0},
    {u"indRefVal7", u"tblDossierReference", u"Value7 ", u"1.0.8", false, u"", true, 0},
    {u"indRefVal8", u"tblDossierReference", u"Value8 ", u"1.0.8", false, u"", true, 0},
    {u"indRefVal9", u"tblDossierReference", u"Value9 ", u"1.0.8", false, u"", true, 0},
    {u"indRefVal10", u"tblDossierReference", u"Value10 ", u"1.0.8", false, u"1.1.5", true, 0},
    {u"indRefGuid", u"tblDossierReference", u"RefGuid", u"1.1.5", true, u"", false, 38},
    {u"indRefTabId", u"tblDossierRefTabs", u"RefTabId ", u"1.0.8", false, u"", true, 0},
    {u"indDossierRefTabs", u"tblDossierRefTabs", u"DossierReferenceId", u"1.1.1"},
    {u"indRefTabGuid", u"tblDossierRefTabs", u"RefTabGuid", u"1.1.5", true, u"", false, 38},
    {u"indRelId", u"tblDossierRelations", u" RelId ", u"1.0.8"},
    {u"indRelDossierId", u"tblDossierRelations", u"DossierId", u"1.1.1"},
    {u"indRelTreeId", u"tblDossierRelations", u"TreeId", u"1.1.1"},
    {u"indRelGuid", u"tblDossierRelations", u"RelGuid", u"1.1.5", false, u"", false, 38},
    {u"indTabId", u"tblDossierTabs", u"TabId ", u"1.0.8", false, u"", true, 0},
    {u"indtabdossierid", u"tblDossierTabs", u"DossierTypeId", u"1.1.1"},
    {u"indTabGuid", u"tblDossierTabs", u"TabGuid", u"1.1.5", true, u"", false, 38},
    {u"indTypeId", u"tblDossierTypes", u" TypeId ", u"1.0.8", false, u"", true, 0},
    {u"indTypeGuid", u"tblDossierTypes", u"TypeGuid", u"1.1.5", true, u"", false, 38},
    {u"indScreenId", u"tblScreens", u"ScreenId ", u"1.0.8", false, u"", true, 0},
    {u"indScreenGuid", u"tblScreens", u"ScreenGuid", u"1.1.5", true, u"", false, 38},
    {u"indScreenSettingsId", u"tblScreenSettings", u"ScreenSettingsId ", u"1.0.8", false, u"", true, 0},
    {u"indscreensettingsScreenId", u"tblScreenSettings", u"ScreenId", u"1.1.1"},
    {u"indScreenSettingsGuid", u"tblScreenSettings", u"ScreenSettingsGuid", u"1.1.5", true, u"", false, 38},
    {u"indSectionKey", u"tblSettings", u" Section , SKey ", u"1.0.8"},
    {u"indstrKey", u"tblTranslations", u"strKey", u"1.1.1"},
    {u"indTreeId", u"tblTree", u"TreeId ", u"1.0.8"},
    {u"indTreeGuid", u"tblTree", u"TreeGuid", u"1.1.5", false, u"", false, 38},
    {u"indTreeItemId", u"tblTreeItem", u"TreeItemId ", u"1.0.8"},
    {u"indParentId", u"tblTreeItem", u"parentId", u"1.1.1"},
    {u"indtreeItemGuid", u"tblTreeItem", u"TreeItemGuid", u"1.1.5", false, u"", false, 38},
    {u"indCheckListRefFieldsUpLink", u"tblCheckListRefFieldsUpLink", u"RefGuid , RefId ", u"1.1.3"},
    {u"indDocumentUpLink", u"tblDocumentUpLink", u"RefGuid , RefId ", u"1.1.3"},
    {u"indDossierDbRelationUpLink", u"tblDossierDbRelationUpLink", u"RefGuid , RefId ", u"1.1.3"},
    {u"indDossierReferenceUpLink", u"tblDossierReferenceUpLink", u"RefGuid , RefId ", u"1.1.3"},
    {u"indDossierRefTabsUpLink", u"tblDossierRefTabsUpLink", u"RefGuid , RefId ", u"1.1.3"},
    {u"indDossierRelationsUpLink", u"tblDossierRelationsUpLink", u"RefGuid , RefId ", u"1.1.3"},
    {u"indTreeUpLink", u"tblTreeUpLink", u"RefGuid , RefId ", u"1.1.3"},
    {u"indTreeItemUpLink", u"tblTreeItemUpLink", u"RefGuid , RefId ", u"1.1.3"},
};

// Converts each row and gives the 1.0.8 indexes an Access since of 1.0.6: indDocId reads 1.0.6 on
// the Access road, while indDocGuid, since 1.1.5, gets none and keeps 1.1.5.
std::vector<IndexDef> buildIndexes()
{
    std::vector<IndexDef> list;
    for (const IndexRow& row : kIndexRows)
        list.push_back({QString::fromUtf16(row.name), QString::fromUtf16(row.table), QString::fromUtf16(row.columnsText),
                        QString::fromUtf16(row.since), row.binderOnly, QString::fromUtf16(row.droppedIn),
                        QString::fromUtf16(row.since) == u"1.0.8" ? QStringLiteral("1.0.6") : QString(),
                        row.accessBinderOnly, row.mySqlPrefix});
    return list;
}

// True when since is not later than version as compareVersions orders them; indexesAt also uses it
// to ask whether a drop has happened.
bool presentAt(const QString& since, const QString& version)
{
    return compareVersions(since, version) <= 0;
}

// The rename point that nameAt compares against.
const QString kRenameVersion = QStringLiteral("1.0.6");

}  // namespace

// Splits the column text on commas and trims each part, so " Section , SKey " gives Section and
// SKey and "DocId " gives DocId; case is left as written.
QStringList IndexDef::columns() const
{
    QStringList names;
    for (const QString& part : columnsText.split(u','))
        names << part.trimmed();
    return names;
}

// Built on first use as a function-local static, which C++ initialises once even across threads;
// the vector, and pointers into it, live until the program ends.
const std::vector<TableDef>& tables()
{
    static const std::vector<TableDef> list = buildTables();
    return list;
}

const std::vector<IndexDef>& indexes()
{
    static const std::vector<IndexDef> list = buildIndexes();
    return list;
}

// Compares names ignoring case and returns null when none matches; the pointer stays valid because
// it points into the static list.
const TableDef* findTable(const QString& name)
{
    const auto& list = tables();
    const auto found = std::find_if(list.begin(), list.end(), [&](const TableDef& table) {
        return table.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == list.end() ? nullptr : &*found;
}

QString typeWord(const ColumnDef& column, Dialect dialect)
{
    // Per column type the words of Access, SQL Server and MySQL; %1 is the
    // width, %2 the Access width.
    struct Words {
        ColumnType type;
        const char16_t* words[3];
    };
    static constexpr Words kWords[] = {
        {T::Key, {u"COUNTER", u"INTEGER", u"BIGINT"}},
        {T::Long, {u"LONG", u"INTEGER", u"INTEGER"}},
        {T::Integer, {u"INTEGER", u"INTEGER", u"INTEGER"}},
        {T::KeyCopy, {u"LONG", u"INTEGER", u"BIGINT"}},
        {T::Text, {u"TEXT(%2)", u"CHAR(%1)", u"CHAR(%1)"}},
        {T::Memo, {u"MEMO", u"NTEXT", u"LONGTEXT"}},
        {T::Bit, {u"BIT", u"BIT", u"BIT"}},
        {T::AddedText, {u"TEXT(%1)", u"CHAR(%1)", u"TEXT"}},
    };
    // The dialect's integer value picks one of the three words, so the dialect's enumerators must
    // follow the Access, SQL Server, MySQL order of the table.
    const auto found = std::find_if(std::begin(kWords), std::end(kWords),
                                    [&](const Words& words) { return words.type == column.type; });
    // AddedText has only %1, so Access uses the width itself there; MySQL's TEXT uses neither
    // width.
    return QString::fromUtf16(found->words[static_cast<int>(dialect)])
        .replace(QStringLiteral("%1"), QString::number(column.width))
        .replace(QStringLiteral("%2"), QString::number(column.accessWidth));
}

// Only the Access road can take accessSince: tblDocument reads "0" there and 1.0.8 on the other
// roads, while tblDocExtraInfo, with no Access row, reads 1.1.8 on every road.
QString sinceOn(const TableDef& table, Road road)
{
    return road == Road::AccessFile && !table.accessSince.isEmpty() ? table.accessSince : table.since;
}

// Created takes the column's own since. Every other road prefers the Access since, then the
// column's since when it is later than kCreatedVersion, and otherwise the table's since on that
// road, so a column from the first creation follows its table; tblDocument DocId on the Access
// road, for example, reads 1.0.6 from its row.
QString sinceOn(const TableDef& table, const ColumnDef& column, Road road)
{
    if (road == Road::Created)
        return column.since;
    if (!column.accessSince.isEmpty())
        return column.accessSince;
    // Columns of the later steps came in the same step on every engine.
    return compareVersions(column.since, QString::fromUtf16(kCreatedVersion)) > 0 ? column.since
                                                                                   : sinceOn(table, road);
}

// Only indexes built from a 1.0.8 row carry an accessSince, so only those move on the Access road.
QString sinceOn(const IndexDef& index, Road road)
{
    return road == Road::AccessFile && !index.accessSince.isEmpty() ? index.accessSince : index.since;
}

// Tables are binder only on the Access road alone; on every other road tblDossierTypes is present
// whether the database is a binder or not.
bool binderOnlyOn(const TableDef& table, Road road)
{
    return road == Road::AccessFile && table.accessBinderOnly;
}

// A column's binderOnly holds on every road, as for the guid columns made with it set, while
// accessBinderOnly adds to it on the Access road only.
bool binderOnlyOn(const ColumnDef& column, Road road)
{
    return column.binderOnly || (road == Road::AccessFile && column.accessBinderOnly);
}

// Same rule as for columns; a guid index with binderOnly set, such as indRefGuid, never reaches a
// non-binder database.
bool binderOnlyOn(const IndexDef& index, Road road)
{
    return index.binderOnly || (road == Road::AccessFile && index.accessBinderOnly);
}

QString nameAt(const ColumnDef& column, const QString& version, bool binder, Road road)
{
    // renamed holds from 1.0.6 on, unless the rename is binder only and the database is not a
    // binder; tblSettings SKey on an Access file reads Key before 1.0.6 and SKey after, and other
    // roads always get the current name.
    const bool renamed = presentAt(kRenameVersion, version) && (binder || !column.renameBinderOnly);
    return road == Road::AccessFile && !column.formerName.isEmpty() && !renamed ? column.formerName : column.name;
}

// Keeps the tables present at version on road and drops binder-only ones for a non-binder
// database; tblDossierTypes never appears on a non-binder Access file, while on a binder one it
// appears from the base file on.
std::vector<const TableDef*> tablesAt(const QString& version, bool binder, Road road)
{
    std::vector<const TableDef*> list;
    for (const TableDef& table : tables())
        if (presentAt(sinceOn(table, road), version) && (binder || !binderOnlyOn(table, road)))
            list.push_back(&table);
    return list;
}

// Filters a table's columns the same way, in definition order; a non-binder database never gets a
// column whose binderOnly is set, such as tblDossierReference's RefGuid.
std::vector<const ColumnDef*> columnsAt(const TableDef& table, const QString& version, bool binder, Road road)
{
    std::vector<const ColumnDef*> list;
    for (const ColumnDef& column : table.columns)
        if (presentAt(sinceOn(table, column, road), version) && (binder || !binderOnlyOn(column, road)))
            list.push_back(&column);
    return list;
}

std::vector<const IndexDef*> indexesAt(const QString& version, bool binder, Road road)
{
    // Computed once per call so that each index can be checked against the tables actually
    // present; an index never appears without its table.
    const auto present = tablesAt(version, binder, road);
    std::vector<const IndexDef*> list;
    for (const IndexDef& index : indexes()) {
        const bool tableThere = std::any_of(present.begin(), present.end(), [&](const TableDef* table) {
            return table->name.compare(index.table, Qt::CaseInsensitive) == 0;
        });
        // A drop counts only for a binder database at or past droppedIn: indRefVal10 leaves a
        // binder database from 1.1.5 on and stays in every other.
        const bool dropped = !index.droppedIn.isEmpty() && presentAt(index.droppedIn, version) && binder;
        // An index also needs its own since on the road, so an Access file gets the 1.0.8 indexes
        // as early as 1.0.6, while those marked accessBinderOnly, such as indRefId, reach only
        // binder Access files.
        if (tableThere && presentAt(sinceOn(index, road), version) && (binder || !binderOnlyOn(index, road)) &&
            !dropped)
            list.push_back(&index);
    }
    // Follows the order of kIndexRows, which lists the indexes by table.
    return list;
}

}  // namespace schema
