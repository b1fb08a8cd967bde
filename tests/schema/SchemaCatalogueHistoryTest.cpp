/*
 * Checks the schema catalogue's history on the Access-file road against hand-written expectation
 * lists, and checks what it reports for one version with or without binder tables. Each list is a
 * raw string that lines() splits into rows of blank-separated tokens. describe() and the index
 * test rebuild that same token format from the catalogue's answers, so whole lines can be compared
 * as strings. The table test sorts both sides, the column test matches by "table.column" key, and
 * the index test compares in catalogue order.
 */
#include "schema/SchemaCatalogue.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

using namespace schema;

namespace {

// The Access side of the schema's history, written out from the table
// descriptions (not from the catalogue). One line per table, column or index:
//   table  since  [V]
//   table.column  ACCESS-TYPE  since  [V]  [was:Name]  [rename:V]
//   index  since  [V]  [prefix:38]  [dropped:1.1.5]
// "0" is the delivered base file, V a change made only on a binder database.
const char* const kTables = R"(
tblCheckListFields 1.0.3
tblCheckListRefFields 1.0.3
tblDocExtraInfo 1.1.8
tblDocument 0
tblDossierDbRelation 0
tblDossierFields 0
tblDossierLinks 0
tblDossierReference 0
tblDossierRefTabs 1.0.1 V
tblDossierRelations 0
tblDossierTabs 1.0.1 V
tblDossierTypes 0 V
tblScreens 1.0.5 V
tblScreenSettings 1.0.5 V
tblSettings 0
tblTranslations 1.0.9
tblTree 0
tblTreeItem 0
tblCheckListRefFieldsUpLink 1.1.3
tblDocumentUpLink 1.1.3
tblDossierDbRelationUpLink 1.1.3
tblDossierReferenceUpLink 1.1.3
tblDossierRefTabsUpLink 1.1.3
tblDossierRelationsUpLink 1.1.3
tblTreeUpLink 1.1.3
tblTreeItemUpLink 1.1.3
)";

// Holds only the columns whose history goes beyond the base file. The column test requires every
// other catalogue column to read "<name> <type> 0" with no further token. It also requires every
// unlisted column of an UpLink table to copy the line of the tblTreeUpLink column with the same
// name.
const char* const kColumns = R"(
tblCheckListFields.Id COUNTER 1.0.3
tblCheckListFields.TabType TEXT(50) 1.0.3
tblCheckListFields.IntOrder LONG 1.0.3 was:Order
tblCheckListFields.FieldDescription TEXT(255) 1.0.3
tblCheckListFields.FieldType TEXT(50) 1.0.3
tblCheckListFields.NumberToRecieve LONG 1.0.3
tblCheckListFields.DescriptionsToCheck TEXT(255) 1.0.3
tblCheckListRefFields.Id COUNTER 1.0.3
tblCheckListRefFields.TabRefId LONG 1.0.3
tblCheckListRefFields.IntOrder LONG 1.0.3 was:Order
tblCheckListRefFields.FieldDescription TEXT(255) 1.0.3
tblCheckListRefFields.FieldType TEXT(50) 1.0.3
tblCheckListRefFields.IsNeeded LONG 1.0.3
tblCheckListRefFields.IsPresent LONG 1.0.3
tblCheckListRefFields.CheckDate TEXT(50) 1.0.3
tblCheckListRefFields.Checkuser TEXT(50) 1.0.3
tblCheckListRefFields.DescriptionsToCheck TEXT(255) 1.0.3
tblCheckListRefFields.clGuid TEXT(38) 1.1.6 V
tblDocExtraInfo.Id COUNTER 1.1.8
tblDocExtraInfo.DocId LONG 1.1.8
tblDocExtraInfo.SendTo TEXT(255) 1.1.8
tblDocExtraInfo.SendFrom TEXT(255) 1.1.8
tblDocExtraInfo.SendOn TEXT(255) 1.1.8
tblDocExtraInfo.RecievedOn TEXT(255) 1.1.8
tblDocExtraInfo.NrOfAttatchements LONG 1.1.8
tblDocument.DocId LONG 1.0.6
tblDocument.DocGuid TEXT(38) 1.1.5
tblDossierDbRelation.DbRelId LONG 1.0.6
tblDossierDbRelation.DbRelGuid TEXT(38) 1.1.5
tblDossierFields.IntOrder LONG 0 was:Order rename:V
tblDossierReference.SaveSettings TEXT(50) 1.0.2 V
tblDossierReference.RefId LONG 1.0.6 V
tblDossierReference.DossierIdText TEXT(100) 1.1.3
tblDossierReference.RefGuid TEXT(38) 1.1.5 V
tblDossierRefTabs.Id COUNTER 1.0.1 V
tblDossierRefTabs.DossierReferenceId LONG 1.0.1 V
tblDossierRefTabs.TabDescription TEXT(50) 1.0.1 V
tblDossierRefTabs.TabType TEXT(50) 1.0.1 V
tblDossierRefTabs.IntOrder LONG 1.0.1 V was:Order rename:V
tblDossierRefTabs.RefTabId LONG 1.0.6 V
tblDossierRefTabs.TabChanged TEXT(1) 1.1.2 V
tblDossierRefTabs.RefTabGuid TEXT(38) 1.1.5 V
tblDossierRelations.RelId LONG 1.0.6
tblDossierRelations.RelGuid TEXT(38) 1.1.5
tblDossierTabs.Id COUNTER 1.0.1 V
tblDossierTabs.DossierTypeId LONG 1.0.1 V
tblDossierTabs.TabDescription TEXT(50) 1.0.1 V
tblDossierTabs.TabType TEXT(50) 1.0.1 V
tblDossierTabs.IntOrder LONG 1.0.1 V was:Order rename:V
tblDossierTabs.AutoCreate TEXT(3) 1.0.4 V
tblDossierTabs.TabId LONG 1.0.6 V
tblDossierTabs.TabGuid TEXT(38) 1.1.5 V
tblDossierTypes.Id COUNTER 0 V
tblDossierTypes.DossierType TEXT(255) 0 V
tblDossierTypes.DossierDescription TEXT(255) 0 V
tblDossierTypes.UseMemo LONG 0 V
tblDossierTypes.TypeId LONG 0 V
tblDossierTypes.ShowCabinet MEMO 1.0.8 V
tblDossierTypes.CreateDossier MEMO 1.0.8 V
tblDossierTypes.OpenDossier MEMO 1.0.8 V
tblDossierTypes.TypeGuid TEXT(38) 1.1.5 V
tblScreens.Id COUNTER 1.0.5 V
tblScreens.Description TEXT(255) 1.0.5 V
tblScreens.DossierType LONG 1.0.5 V
tblScreens.ApplicationName TEXT(255) 1.0.5 V
tblScreens.ScreenId LONG 1.0.6 V
tblScreens.ScreenGuid TEXT(38) 1.1.5 V
tblScreenSettings.Id COUNTER 1.0.5 V
tblScreenSettings.ScreenId LONG 1.0.5 V
tblScreenSettings.Class TEXT(255) 1.0.5 V
tblScreenSettings.WindowText TEXT(255) 1.0.5 V
tblScreenSettings.FieldNumber LONG 1.0.5 V
tblScreenSettings.SearchTokens TEXT(50) 1.0.5 V
tblScreenSettings.ScreenSettingsId LONG 1.0.6 V
tblScreenSettings.ScreenSettingsGuid TEXT(38) 1.1.5 V
tblSettings.SKey TEXT(255) 0 was:Key
tblTranslations.Id COUNTER 1.0.9
tblTranslations.strKey TEXT(255) 1.0.9
tblTranslations.NL TEXT(255) 1.0.9
tblTranslations.UK TEXT(255) 1.0.9
tblTranslations.GE TEXT(255) 1.0.9
tblTranslations.FR TEXT(255) 1.0.9
tblTree.TreeId LONG 1.0.6
tblTree.TreeGuid TEXT(38) 1.1.5
tblTreeItem.TreeItemId LONG 1.0.6
tblTreeItem.TreeItemGuid TEXT(38) 1.1.5
tblTreeUpLink.Id COUNTER 1.1.3
tblTreeUpLink.RefGuid TEXT(38) 1.1.3
tblTreeUpLink.RefId INTEGER 1.1.3
tblTreeUpLink.ServerRefId INTEGER 1.1.3
)";

// Must be kept in the order indexes() yields, because the index test compares the two lists
// without sorting them. prefix:38 is the catalogue's mySqlPrefix value for that index, and
// dropped: is its droppedIn version.
const char* const kIndexes = R"(
indChecklistFields 1.1.1
indChecklistRefFields 1.1.1
indTabChecklistRefFields 1.1.1
indCheckGuid 1.1.6 V prefix:38
indDocExId 1.1.8
indDocId 1.0.6
indDocGuid 1.1.5 prefix:38
indDbRelId 1.0.6
indDbRelGuid 1.1.5 prefix:38
indDossierFields 1.1.1
indRefId 1.0.6 V
indRefVal1 1.0.6 V
indRefVal2 1.0.6 V
indRefVal3 1.0.6 V
indRefVal4 1.0.6 V
indRefVal5 1.0.6 V
indRefVal6 1.0.6 V
indRefVal7 1.0.6 V
indRefVal8 1.0.6 V
indRefVal9 1.0.6 V
indRefVal10 1.0.6 V dropped:1.1.5
indRefGuid 1.1.5 V prefix:38
indRefTabId 1.0.6 V
indDossierRefTabs 1.1.1
indRefTabGuid 1.1.5 V prefix:38
indRelId 1.0.6
indRelDossierId 1.1.1
indRelTreeId 1.1.1
indRelGuid 1.1.5 prefix:38
indTabId 1.0.6 V
indtabdossierid 1.1.1
indTabGuid 1.1.5 V prefix:38
indTypeId 1.0.6 V
indTypeGuid 1.1.5 V prefix:38
indScreenId 1.0.6 V
indScreenGuid 1.1.5 V prefix:38
indScreenSettingsId 1.0.6 V
indscreensettingsScreenId 1.1.1
indScreenSettingsGuid 1.1.5 V prefix:38
indSectionKey 1.0.6
indstrKey 1.1.1
indTreeId 1.0.6
indTreeGuid 1.1.5 prefix:38
indTreeItemId 1.0.6
indParentId 1.1.1
indtreeItemGuid 1.1.5 prefix:38
indCheckListRefFieldsUpLink 1.1.3
indDocumentUpLink 1.1.3
indDossierDbRelationUpLink 1.1.3
indDossierReferenceUpLink 1.1.3
indDossierRefTabsUpLink 1.1.3
indDossierRelationsUpLink 1.1.3
indTreeUpLink 1.1.3
indTreeItemUpLink 1.1.3
)";

// SkipEmptyParts on both splits drops the blank first and last lines of the raw strings and
// collapses runs of blanks. As a result, a row joined back with single blanks matches the
// catalogue's rendering token for token.
QList<QStringList> lines(const char* text)
{
    QList<QStringList> rows;
    for (const QString& line : QString(text).split('\n', Qt::SkipEmptyParts))
        rows << line.split(' ', Qt::SkipEmptyParts);
    return rows;
}

// What the catalogue says of a column, in the line format above.
QString describe(const TableDef& table, const ColumnDef& column)
{
    // The first three tokens are the name, the Access type word and the since-version, in that
    // order. The column test relies on this when it compares from token 1 or token 2 onward.
    QStringList parts{table.name + u'.' + column.name, typeWord(column, Dialect::Access),
                      sinceOn(table, column, Road::AccessFile)};
    // A column of a binder-only table exists only on binder databases.
    if (binderOnlyOn(column, Road::AccessFile) || binderOnlyOn(table, Road::AccessFile))
        parts << "V";
    // The was: and rename:V tokens follow V in the same order as in a kColumns line, so string
    // equality also checks their order.
    if (!column.formerName.isEmpty())
        parts << "was:" + column.formerName;
    if (column.renameBinderOnly)
        parts << "rename:V";
    return parts.join(' ');
}

TEST(SchemaCatalogueHistory, TablesOfTheAccessFile)
{
    // Each expected row is joined again so that its spacing matches the actual lines. Sorting both
    // lists below makes only the set of lines count, not the order of the tables.
    QStringList expected;
    for (const QStringList& row : lines(kTables))
        expected << row.join(' ');
    QStringList actual;
    for (const TableDef& table : tables())
        actual << (QStringList{table.name, sinceOn(table, Road::AccessFile)} +
                   (binderOnlyOn(table, Road::AccessFile) ? QStringList{"V"} : QStringList{}))
                      .join(' ');
    expected.sort();
    actual.sort();
    EXPECT_EQ(actual, expected);
}

// Keying by the first token, "table.column", lets each catalogue column find its expected line
// directly.
TEST(SchemaCatalogueHistory, ColumnsOfTheAccessFile)
{
    // Every column listed has this history; every other column is one of the
    // base file's, unmarked (or a copy of an upload link table's).
    QMap<QString, QString> expected;
    for (const QStringList& row : lines(kColumns))
        expected[row.front()] = row.join(' ');
    for (const TableDef& table : tables()) {
        for (const ColumnDef& column : table.columns) {
            const QString key = table.name + u'.' + column.name;
            const QString actual = describe(table, column);
            // There are three cases. A listed column must match its line exactly. An unlisted
            // column of an UpLink table is compared from the type onward, because section(' ', 1)
            // drops only the name. Any other column must have "0" as its third and last token:
            // "x.y LONG 0" gives "0", but "x.y LONG 0 V" gives "0 V" and fails.
            if (expected.contains(key))
                EXPECT_EQ(actual, expected[key]);
            else if (table.name.endsWith("UpLink"))
                EXPECT_EQ(actual.section(' ', 1), expected["tblTreeUpLink." + column.name].section(' ', 1));
            else
                EXPECT_EQ(actual.section(' ', 2), "0") << actual.toStdString();
        }
    }
    // The loop above only visits catalogue columns, so this reverse check makes a kColumns line
    // that names an unknown table fail instead of being skipped silently.
    for (const QString& key : expected.keys())
        EXPECT_NE(findTable(key.section('.', 0, 0)), nullptr) << key.toStdString();
}

TEST(SchemaCatalogueHistory, IndexesOfTheAccessFileAndTheirMySqlPrefix)
{
    QStringList expected;
    for (const QStringList& row : lines(kIndexes))
        expected << row.join(' ');
    QStringList actual;
    // Tokens are added in the same order as a kIndexes line. A zero mySqlPrefix and an empty
    // droppedIn add no token.
    for (const IndexDef& index : indexes()) {
        QStringList parts{index.name, sinceOn(index, Road::AccessFile)};
        if (binderOnlyOn(index, Road::AccessFile))
            parts << "V";
        if (index.mySqlPrefix)
            parts << "prefix:" + QString::number(index.mySqlPrefix);
        if (!index.droppedIn.isEmpty())
            parts << "dropped:" + index.droppedIn;
        actual << parts.join(' ');
    }
    EXPECT_EQ(actual, expected);
}

TEST(SchemaCatalogueHistory, ShapeAtAVersionOfAnAccessFileWithoutBinders)
{
    // Before 1.0.6 the Access names stand; without binders the order of the
    // binder fields keeps its old name for good.
    const TableDef& fields = *findTable("tblDossierFields");
    const ColumnDef& order = *std::find_if(fields.columns.begin(), fields.columns.end(),
                                           [](const ColumnDef& c) { return c.name == "IntOrder"; });
    // nameAt takes a version, whether the database has binders, and a road. On the Access file
    // with binders, the column reads Order before 1.0.6 and IntOrder from 1.0.6 on. Without
    // binders it reads Order even at 1.1.8. On a created database it reads IntOrder already at
    // 1.0.5.
    EXPECT_EQ(nameAt(order, "1.0.5", true, Road::AccessFile), "Order");
    EXPECT_EQ(nameAt(order, "1.0.6", true, Road::AccessFile), "IntOrder");
    EXPECT_EQ(nameAt(order, "1.1.8", false, Road::AccessFile), "Order");
    EXPECT_EQ(nameAt(order, "1.0.5", true, Road::Created), "IntOrder");

    QStringList withoutBinders;
    // kTables has 18 base tables and 8 UpLink tables, 26 in all. Five of them are marked V, so 26
    // - 5 = 21 tables remain at 1.1.8 without binders.
    for (const TableDef* table : tablesAt("1.1.8", false, Road::AccessFile))
        withoutBinders << table->name;
    for (const char* binderTable : {"tblDossierTypes", "tblDossierTabs", "tblDossierRefTabs", "tblScreens",
                                    "tblScreenSettings"})
        EXPECT_FALSE(withoutBinders.contains(binderTable)) << binderTable;
    EXPECT_EQ(withoutBinders.size(), 21);

    QStringList guidIndexes;
    for (const IndexDef* index : indexesAt("1.1.8", false, Road::AccessFile))
        if (index->name.endsWith("Guid", Qt::CaseInsensitive))
            guidIndexes << index->name;
    // Of the twelve Guid indexes in kIndexes, only these five are not marked V. indCheckGuid
    // belongs to a non-binder table but is itself V, so it is left out as well.
    EXPECT_EQ(guidIndexes, (QStringList{"indDocGuid", "indDbRelGuid", "indRelGuid", "indTreeGuid", "indtreeItemGuid"}));
}

}  // namespace
