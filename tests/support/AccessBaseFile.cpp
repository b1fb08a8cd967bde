#include "support/AccessBaseFile.h"

#include <QStringList>

namespace testsupport {

void createAccessBaseTables(platform::db::Connection& db)
{
    QStringList referenceColumns;
    for (int i = 1; i <= 30; ++i)
        referenceColumns << QStringLiteral("Field%1 TEXT(50)").arg(i);
    for (int i = 1; i <= 30; ++i)
        referenceColumns << QStringLiteral("Value%1 TEXT(100)").arg(i);

    const QStringList statements{
        "CREATE TABLE tblDocument (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, ExternalId TEXT(255), InsertedBy TEXT(255), "
        "InsertDate LONG, InsertTime LONG, Description TEXT(255), ReadOnly BIT, Type TEXT(255))",
        "CREATE TABLE tblDossierDbRelation (DossierId COUNTER CONSTRAINT IdConst PRIMARY KEY, dbKey TEXT(255))",
        "CREATE TABLE tblDossierFields (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, DossierId LONG, Order LONG, "
        "FieldDescription TEXT(255), FieldType TEXT(255), IsExternal LONG, IsIndex LONG, InDescription LONG)",
        "CREATE TABLE tblDossierLinks (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, DossierFrom LONG, DossierTo LONG)",
        "CREATE TABLE tblDossierReference (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, DossierId LONG, DossierType LONG, " +
            referenceColumns.join(", ") + ", ExternalField LONG, Description TEXT(255), Memo MEMO, UseMemo LONG)",
        "CREATE TABLE tblDossierRelations (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, DossierId LONG, Type TEXT(255), "
        "DossierDescription TEXT(255), ChildDossierId LONG, ChildType TEXT(255), TreeId LONG)",
        "CREATE TABLE tblDossierTypes (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, DossierType TEXT(255), "
        "DossierDescription TEXT(255), UseMemo LONG, TypeId LONG)",
        "CREATE TABLE tblSettings (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Section TEXT(255), [Key] TEXT(255), "
        "[Value] TEXT(255))",
        "CREATE TABLE tblTree (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Description TEXT(255), NewEnabled BIT, "
        "DeleteEnabled BIT, UpdateEnabled BIT, TopItemId LONG)",
        "CREATE TABLE tblTreeItem (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Type TEXT(255), ItemId LONG, ParentId LONG, "
        "Description TEXT(255))",
    };
    for (const QString& statement : statements)
        db.execute(statement);
}

}  // namespace testsupport
