/*
 * Creates a small set of dossier tables on either engine and fills them with rows whose ids line
 * up into one chain for the office tests. Each statement has placeholders for the key, number and
 * text column types and for the Value column; the engine's own syntax replaces them before the
 * statement runs. In the chain, dossier 12 of type 3 has reference 40, its tab 41, the relation
 * key 'Klant;TabId;41' with id 42, then tree 43 with top item 100, and items 101 to 103 below it.
 */
#include "office/DossierFixture.h"

#include "data/modData.h"

namespace testsupport {

void createDossierTables(platform::db::Connection& db)
{
    // The column types in the engine's own words: {key} {number} {text}.
    const bool mySql = modData::fncIsMySql(&db);
    // Both key types number rows by themselves, so the inserts leave Id out.
    const QString key = mySql ? QStringLiteral("INT AUTO_INCREMENT PRIMARY KEY") : QStringLiteral("COUNTER PRIMARY KEY");
    const QString number = mySql ? QStringLiteral("INT") : QStringLiteral("LONG");
    const QString text = mySql ? QStringLiteral("VARCHAR(255)") : QStringLiteral("TEXT(255)");
    // Value is quoted in each engine's identifier style.
    const QString value = mySql ? QStringLiteral("`Value`") : QStringLiteral("[Value]");
    for (const char* statement : {
             "CREATE TABLE tblSettings (Id {key}, Section {text}, SKey {text}, {value} {text})",
             "CREATE TABLE tblDossierTypes (Id {key}, DossierType {text}, TypeId {number})",
             "CREATE TABLE tblDossierReference (Id {key}, DossierId {number}, DossierType {number}, RefId {number})",
             "CREATE TABLE tblDossierRefTabs (Id {key}, DossierReferenceId {number}, "
             "TabDescription {text}, TabType {text}, RefTabId {number})",
             "CREATE TABLE tblDossierDbRelation (DossierId {key}, dbKey {text}, DbRelId {number})",
             "CREATE TABLE tblDossierRelations (Id {key}, DossierId {number}, TreeId {number})",
             "CREATE TABLE tblTree (Id {key}, TopItemId {number}, TreeId {number})",
             "CREATE TABLE tblTreeItem (Id {key}, ItemId {number}, ParentId {number}, "
             "Description {text}, TreeItemId {number})",
             "insert into tblDossierTypes (DossierType, TypeId) values ('Klant', 3)",
             "insert into tblDossierReference (DossierId, DossierType, RefId) values (12, 3, 40)",
             "insert into tblDossierRefTabs (DossierReferenceId, TabDescription, TabType, RefTabId) "
             "values (40, 'Correspondentie', 'Documenten', 41)",
             "insert into tblDossierDbRelation (dbKey, DbRelId) values ('Klant;TabId;41', 42)",
             "insert into tblDossierRelations (DossierId, TreeId) values (42, 43)",
             "insert into tblTree (TopItemId, TreeId) values (100, 43)",
             "insert into tblTreeItem (ItemId, ParentId, Description, TreeItemId) values (0, 100, 'Map', 101)",
             "insert into tblTreeItem (ItemId, ParentId, Description, TreeItemId) values (555, 101, 'Offerte', 102)",
             "insert into tblTreeItem (ItemId, ParentId, Description, TreeItemId) values (556, 100, 'Brief', 103)",
         }) {
        QString sql = QString::fromUtf8(statement);
        // No replacement text contains a placeholder, so the order of the replacements does not
        // matter.
        sql.replace(QStringLiteral("{key}"), key)
            .replace(QStringLiteral("{number}"), number)
            .replace(QStringLiteral("{text}"), text)
            .replace(QStringLiteral("{value}"), value);
        // Statements run one by one in list order, so every table exists before its rows are
        // inserted.
        db.execute(sql);
    }
}

}  // namespace testsupport
