#include "office/DossierFixture.h"

namespace testsupport {

void createDossierTables(platform::db::Connection& db)
{
    for (const char* statement : {
             "CREATE TABLE tblSettings (Id COUNTER PRIMARY KEY, Section TEXT(255), SKey TEXT(255), [Value] TEXT(255))",
             "CREATE TABLE tblDossierTypes (Id COUNTER PRIMARY KEY, DossierType TEXT(255), TypeId LONG)",
             "CREATE TABLE tblDossierReference (Id COUNTER PRIMARY KEY, DossierId LONG, DossierType LONG, RefId LONG)",
             "CREATE TABLE tblDossierRefTabs (Id COUNTER PRIMARY KEY, DossierReferenceId LONG, "
             "TabDescription TEXT(50), TabType TEXT(50), RefTabId LONG)",
             "CREATE TABLE tblDossierDbRelation (DossierId COUNTER PRIMARY KEY, dbKey TEXT(255), DbRelId LONG)",
             "CREATE TABLE tblDossierRelations (Id COUNTER PRIMARY KEY, DossierId LONG, TreeId LONG)",
             "CREATE TABLE tblTree (Id COUNTER PRIMARY KEY, TopItemId LONG, TreeId LONG)",
             "CREATE TABLE tblTreeItem (Id COUNTER PRIMARY KEY, ItemId LONG, ParentId LONG, "
             "Description TEXT(255), TreeItemId LONG)",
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
         })
        db.execute(QString::fromUtf8(statement));
}

}  // namespace testsupport
