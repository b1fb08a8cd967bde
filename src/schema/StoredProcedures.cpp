/*
 * Holds the SQL Server insert procedures, each as a header with its parameter list, an insert that
 * also selects the new identity, and an optional update. statement() joins these pieces into one
 * CREATE PROCEDURE text. The list is built once and handed out by reference, so every caller reads
 * the same entries in the same order. An empty update means the procedure only inserts and returns
 * the new key.
 */
#include "schema/StoredProcedures.h"

namespace schema {

// Puts the insert and update between SET NOCOUNT ON and OFF and ends with Return @@IDENTITY. For
// AddToSettings, whose update is empty, the body is just the insert, its SELECT and the return.
// Each piece carries its own leading blank, so plain concatenation keeps the keywords apart.
QString StoredProcedure::statement() const
{
    // An UPDATE does not change @@IDENTITY, so the returned value is still the key of the row the
    // insert made. This holds even after the update has copied that key into a second id column
    // such as RelId or TabId.
    return head + QStringLiteral(" AS SET NOCOUNT ON ") + insert + update + QStringLiteral(" Return @@IDENTITY   SET NOCOUNT OFF");
}

const std::vector<StoredProcedure>& storedProcedures()
{
    // A function-local static, built on the first call and kept for the rest of the run. Each
    // entry lists name, head, insert and update in the struct's member order.
    static const std::vector<StoredProcedure> list{
        {QStringLiteral("AddToSettings"),
         QStringLiteral("CREATE PROCEDURE AddToSettings (@Section CHAR(255), @Key CHAR(255), @Value CHAR(255)) "),
         QStringLiteral(" Insert into tblSettings (Section, sKey, Value) VALUES (@Section, @Key, @Value) SELECT @@Identity"),
         {}},
        {QStringLiteral("AddTotblDossierDbRelation"),
         QStringLiteral("CREATE PROCEDURE AddTotblDossierDbRelation (@DbKey CHAR(255), @DbRelId INTEGER) "),
         QStringLiteral(" Insert into tblDossierDbRelation (DbKey,DbRelId) VALUES(@DbKey,@DbRelId) SELECT @@Identity"),
         {}},
        {QStringLiteral("AddTotblDossierRelations"),
         QStringLiteral("CREATE PROCEDURE AddTotblDossierRelations (@DossierId INTEGER,@Type char(255), @ChildDossierId "
                        "INTEGER, @ChildType CHAR(255), @TreeId INTEGER) "),
         QStringLiteral(" Insert into tblDossierRelations (DossierId ,Type , ChildDossierId , ChildType , TreeId ) "
                        "VALUES(@DossierId ,@Type , @ChildDossierId , @ChildType , @TreeId ) SELECT @@Identity"),
         QStringLiteral(" Update tblDossierRelations SET RelId = @@IDENTITY where Id = @@IDENTITY")},
        {QStringLiteral("AddTotblDossierTabs"),
         QStringLiteral("CREATE PROCEDURE AddTotblDossierTabs (@DossierTypeId INTEGER, @TabType CHAR(255), "
                        "@TabDescription CHAR(255), @intOrder INTEGER, @AutoCreate BIT) "),
         QStringLiteral(" Insert into tblDossierTabs (DossierTypeId , TabType , TabDescription , intOrder , AutoCreate) "
                        "VALUES(@DossierTypeId , @TabType , @TabDescription , @intOrder , @AutoCreate ) SELECT @@Identity"),
         QStringLiteral(" Update tblDossierTabs SET TabId = @@IDENTITY where Id = @@IDENTITY")},
        {QStringLiteral("AddTotblDossierTypes"),
         QStringLiteral("CREATE PROCEDURE AddTotblDossierTypes (@DossierType CHAR(255), @DossierDescription CHAR(255)) "),
         QStringLiteral(" Insert into tblDossierTypes (DossierType , DossierDescription) VALUES (@DossierType , "
                        "@DossierDescription ) SELECT @@Identity"),
         QStringLiteral(" Update tblDossierTypes SET TypeId = @@IDENTITY where Id = @@IDENTITY")},
        {QStringLiteral("AddTotblScreens"),
         QStringLiteral("CREATE PROCEDURE AddTotblScreens (@Description char(255), @ApplicationName char(255), "
                        "@DossierType char(255)) "),
         QStringLiteral(" Insert into tblScreens (Description , ApplicationName , DossierType ) VALUES(@Description , "
                        "@ApplicationName , @DossierType ) SELECT @@Identity"),
         QStringLiteral(" Update tblScreens SET ScreenId = @@IDENTITY where Id = @@IDENTITY")},
        {QStringLiteral("AddTotblScreenSettings"),
         QStringLiteral("CREATE PROCEDURE AddTotblScreenSettings(@ScreenId INTEGER, @Class CHAR(255),@WindowText "
                        "CHAR(255), @FieldNumber INTEGER, @SearchTokens CHAR(255) ) "),
         QStringLiteral(" Insert into tblScreenSettings (ScreenId , Class ,WindowText , FieldNumber , SearchTokens ) "
                        "VALUES (@ScreenId , @Class ,@WindowText , @FieldNumber , @SearchTokens ) SELECT @@Identity"),
         QStringLiteral(" UPDATE tblScreenSettings set ScreenSettingsId = @@IDENTITY where Id = @@IDENTITY")},
        {QStringLiteral("AddTotblTree"),
         QStringLiteral("CREATE PROCEDURE AddTotblTree (@Description char(255), @NewEnabled BIT, @DeleteEnabled BIT, "
                        "@UpdateEnabled BIT) "),
         QStringLiteral(" Insert into tblTree (Description , NewEnabled , DeleteEnabled , UpdateEnabled ) VALUES "
                        "(@Description , @NewEnabled , @DeleteEnabled , @UpdateEnabled ) SELECT @@Identity"),
         QStringLiteral(" update tblTree set TreeId = @@IDENTITY where Id = @@IDENTITY")},
        {QStringLiteral("AddTotblTreeItem"),
         QStringLiteral("CREATE PROCEDURE AddTotblTreeItem (@Type char(255), @ItemId INTEGER,@ParentId "
                        "INTEGER,@Description char(255)) "),
         QStringLiteral(" Insert into tblTreeItem (Type , ItemId ,ParentId ,Description ) VALUES (@Type , @ItemId "
                        ",@ParentId ,@Description ) SELECT @@Identity"),
         QStringLiteral(" Update tblTreeItem set TreeItemId = @@IDENTITY where Id  = @@IDENTITY")},
    };
    // The vector is const and never rebuilt, so references and pointers into it stay valid for the
    // whole run.
    return list;
}

}  // namespace schema
