#include "schema/SchemaCatalogue.h"

#include "schema/SchemaVersion.h"

#include <algorithm>

namespace schema {
namespace {

using T = ColumnType;

ColumnDef key(const QString& name = QStringLiteral("Id"))
{
    return {name, T::Key};
}

ColumnDef whole(const QString& name)
{
    return {name, T::Long};
}

ColumnDef copyOfKey(const QString& name)
{
    return {name, T::KeyCopy};
}

ColumnDef text(const QString& name, int width, int accessWidth = 0)
{
    return {name, T::Text, width, accessWidth ? accessWidth : width};
}

ColumnDef memo(const QString& name)
{
    return {name, T::Memo};
}

ColumnDef bit(const QString& name)
{
    return {name, T::Bit};
}

ColumnDef added(const QString& name, int width, const QString& since, bool binderOnly = false)
{
    return {name, T::AddedText, width, width, since, binderOnly};
}

ColumnDef guid(const QString& name, const QString& since = QStringLiteral("1.1.5"), bool binderOnly = false)
{
    return added(name, 38, since, binderOnly);
}

std::vector<ColumnDef> dossierReferenceColumns()
{
    std::vector<ColumnDef> columns{key(), whole(QStringLiteral("DossierId")), whole(QStringLiteral("DossierType"))};
    for (int i = 1; i <= 30; ++i)
        columns.push_back(text(QStringLiteral("Field%1").arg(i), 50));
    for (int i = 1; i <= 30; ++i)
        columns.push_back(text(QStringLiteral("Value%1").arg(i), 100));
    for (ColumnDef column : {whole(QStringLiteral("ExternalField")), text(QStringLiteral("Description"), 255),
                             memo(QStringLiteral("Memo")), whole(QStringLiteral("UseMemo")),
                             text(QStringLiteral("SaveSettings"), 50), copyOfKey(QStringLiteral("RefId")),
                             added(QStringLiteral("DossierIdText"), 100, QStringLiteral("1.1.3")),
                             guid(QStringLiteral("RefGuid"), QStringLiteral("1.1.5"), true)})
        columns.push_back(column);
    return columns;
}

TableDef uploadLinkTable(const QString& name, const QString& constraint)
{
    return {name, constraint, QStringLiteral("1.1.3"),
            {key(), text(QStringLiteral("RefGuid"), 38), {QStringLiteral("RefId"), T::Integer},
             {QStringLiteral("ServerRefId"), T::Integer}}};
}

std::vector<TableDef> buildTables()
{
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
    return list;
}

struct IndexRow {
    const char16_t* name;
    const char16_t* table;
    const char16_t* columnsText;
    const char16_t* since;
    bool binderOnly = false;
    const char16_t* droppedIn = u"";
};

// In the order of their tables; the 1.0.8 indexes in the order creation makes them.
constexpr IndexRow kIndexRows[] = {
    {u"indChecklistFields", u"tblCheckListFields", u"Id", u"1.1.1"},
    {u"indChecklistRefFields", u"tblCheckListRefFields", u"Id", u"1.1.1"},
    {u"indTabChecklistRefFields", u"tblCheckListRefFields", u"TabRefId", u"1.1.1"},
    {u"indCheckGuid", u"tblCheckListRefFields", u"CLGuid", u"1.1.6", true},
    {u"indDocExId", u"tblDocExtraInfo", u"DocId ", u"1.1.8"},
    {u"indDocId", u"tblDocument", u"DocId ", u"1.0.8"},
    {u"indDocGuid", u"tblDocument", u"DocGuid", u"1.1.5"},
    {u"indDbRelId", u"tblDossierDbRelation", u"DbRelId ", u"1.0.8"},
    {u"indDbRelGuid", u"tblDossierDbRelation", u"DbRelGuid", u"1.1.5"},
    {u"indDossierFields", u"tblDossierFields", u"DossierId", u"1.1.1"},
    {u"indRefId", u"tblDossierReference", u"RefId ", u"1.0.8"},
    {u"indRefVal1", u"tblDossierReference", u"Value1 ", u"1.0.8"},
    {u"indRefVal2", u"tblDossierReference", u"Value2 ", u"1.0.8"},
    {u"indRefVal3", u"tblDossierReference", u"Value3 ", u"1.0.8"},
    {u"indRefVal4", u"tblDossierReference", u"Value4 ", u"1.0.8"},
    {u"indRefVal5", u"tblDossierReference", u"Value5 ", u"1.0.8"},
    {u"indRefVal6", u"tblDossierReference", u"Value6 ", u"1.0.8"},
    {u"indRefVal7", u"tblDossierReference", u"Value7 ", u"1.0.8"},
    {u"indRefVal8", u"tblDossierReference", u"Value8 ", u"1.0.8"},
    {u"indRefVal9", u"tblDossierReference", u"Value9 ", u"1.0.8"},
    {u"indRefVal10", u"tblDossierReference", u"Value10 ", u"1.0.8", false, u"1.1.5"},
    {u"indRefGuid", u"tblDossierReference", u"RefGuid", u"1.1.5", true},
    {u"indRefTabId", u"tblDossierRefTabs", u"RefTabId ", u"1.0.8"},
    {u"indDossierRefTabs", u"tblDossierRefTabs", u"DossierReferenceId", u"1.1.1"},
    {u"indRefTabGuid", u"tblDossierRefTabs", u"RefTabGuid", u"1.1.5", true},
    {u"indRelId", u"tblDossierRelations", u" RelId ", u"1.0.8"},
    {u"indRelDossierId", u"tblDossierRelations", u"DossierId", u"1.1.1"},
    {u"indRelTreeId", u"tblDossierRelations", u"TreeId", u"1.1.1"},
    {u"indRelGuid", u"tblDossierRelations", u"RelGuid", u"1.1.5"},
    {u"indTabId", u"tblDossierTabs", u"TabId ", u"1.0.8"},
    {u"indtabdossierid", u"tblDossierTabs", u"DossierTypeId", u"1.1.1"},
    {u"indTabGuid", u"tblDossierTabs", u"TabGuid", u"1.1.5", true},
    {u"indTypeId", u"tblDossierTypes", u" TypeId ", u"1.0.8"},
    {u"indTypeGuid", u"tblDossierTypes", u"TypeGuid", u"1.1.5", true},
    {u"indScreenId", u"tblScreens", u"ScreenId ", u"1.0.8"},
    {u"indScreenGuid", u"tblScreens", u"ScreenGuid", u"1.1.5", true},
    {u"indScreenSettingsId", u"tblScreenSettings", u"ScreenSettingsId ", u"1.0.8"},
    {u"indscreensettingsScreenId", u"tblScreenSettings", u"ScreenId", u"1.1.1"},
    {u"indScreenSettingsGuid", u"tblScreenSettings", u"ScreenSettingsGuid", u"1.1.5", true},
    {u"indSectionKey", u"tblSettings", u" Section , SKey ", u"1.0.8"},
    {u"indstrKey", u"tblTranslations", u"strKey", u"1.1.1"},
    {u"indTreeId", u"tblTree", u"TreeId ", u"1.0.8"},
    {u"indTreeGuid", u"tblTree", u"TreeGuid", u"1.1.5"},
    {u"indTreeItemId", u"tblTreeItem", u"TreeItemId ", u"1.0.8"},
    {u"indParentId", u"tblTreeItem", u"parentId", u"1.1.1"},
    {u"indtreeItemGuid", u"tblTreeItem", u"TreeItemGuid", u"1.1.5"},
    {u"indCheckListRefFieldsUpLink", u"tblCheckListRefFieldsUpLink", u"RefGuid , RefId ", u"1.1.3"},
    {u"indDocumentUpLink", u"tblDocumentUpLink", u"RefGuid , RefId ", u"1.1.3"},
    {u"indDossierDbRelationUpLink", u"tblDossierDbRelationUpLink", u"RefGuid , RefId ", u"1.1.3"},
    {u"indDossierReferenceUpLink", u"tblDossierReferenceUpLink", u"RefGuid , RefId ", u"1.1.3"},
    {u"indDossierRefTabsUpLink", u"tblDossierRefTabsUpLink", u"RefGuid , RefId ", u"1.1.3"},
    {u"indDossierRelationsUpLink", u"tblDossierRelationsUpLink", u"RefGuid , RefId ", u"1.1.3"},
    {u"indTreeUpLink", u"tblTreeUpLink", u"RefGuid , RefId ", u"1.1.3"},
    {u"indTreeItemUpLink", u"tblTreeItemUpLink", u"RefGuid , RefId ", u"1.1.3"},
};

std::vector<IndexDef> buildIndexes()
{
    std::vector<IndexDef> list;
    for (const IndexRow& row : kIndexRows)
        list.push_back({QString::fromUtf16(row.name), QString::fromUtf16(row.table), QString::fromUtf16(row.columnsText),
                        QString::fromUtf16(row.since), row.binderOnly, QString::fromUtf16(row.droppedIn)});
    return list;
}

bool presentAt(const QString& since, const QString& version)
{
    return compareVersions(since, version) <= 0;
}

}  // namespace

QStringList IndexDef::columns() const
{
    QStringList names;
    for (const QString& part : columnsText.split(u','))
        names << part.trimmed();
    return names;
}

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
    const auto found = std::find_if(std::begin(kWords), std::end(kWords),
                                    [&](const Words& words) { return words.type == column.type; });
    return QString::fromUtf16(found->words[static_cast<int>(dialect)])
        .replace(QStringLiteral("%1"), QString::number(column.width))
        .replace(QStringLiteral("%2"), QString::number(column.accessWidth));
}

std::vector<const TableDef*> tablesAt(const QString& version)
{
    std::vector<const TableDef*> list;
    for (const TableDef& table : tables())
        if (presentAt(table.since, version))
            list.push_back(&table);
    return list;
}

std::vector<const ColumnDef*> columnsAt(const TableDef& table, const QString& version, bool binder)
{
    std::vector<const ColumnDef*> list;
    for (const ColumnDef& column : table.columns)
        if (presentAt(column.since, version) && (binder || !column.binderOnly))
            list.push_back(&column);
    return list;
}

std::vector<const IndexDef*> indexesAt(const QString& version, bool binder)
{
    std::vector<const IndexDef*> list;
    for (const IndexDef& index : indexes()) {
        const bool dropped = !index.droppedIn.isEmpty() && presentAt(index.droppedIn, version) && binder;
        if (presentAt(index.since, version) && (binder || !index.binderOnly) && !dropped)
            list.push_back(&index);
    }
    return list;
}

}  // namespace schema
