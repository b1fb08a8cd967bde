/*
 * Builds and fills a test database in the oldest Access table layout. createAccessBaseTables runs
 * one CREATE TABLE per base table and skips tblDossierTypes for a database without binders.
 * fillAccessBaseRows reads the schema list to learn whether that table exists, so it must run
 * after the tables are created on the same connection. It writes the settings from baseSettings
 * and then all other rows inside one transaction that commits at the end.
 */
#include "support/AccessBaseFile.h"

#include "platform/db/Transaction.h"

#include <QStringList>

namespace testsupport {

void createAccessBaseTables(platform::db::Connection& db, bool binder)
{
    // tblDossierReference gets Field1 to Field30 followed by Value1 to Value30, joined into its
    // statement with commas.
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
    // Without binders only the statement that starts with the tblDossierTypes CREATE is skipped.
    // The trailing space stops a longer table name that begins the same way from matching.
    for (const QString& statement : statements)
        if (binder || !statement.startsWith("CREATE TABLE tblDossierTypes "))
            db.execute(statement);
}

// Each entry is Section|Key|Value. The last value contains an apostrophe, which fillAccessBaseRows
// escapes before inserting.
QStringList baseSettings()
{
    return {"Storage|DocumentPath|/srv/velodrix/documents", "General|Language|NL", "Scan|Profile|O'Brien's scanner"};
}

void fillAccessBaseRows(platform::db::Connection& db, const BaseRows& rows)
{
    // Binder presence is read from the schema, ignoring case, instead of being passed in, so fill
    // matches whatever create built.
    bool binder = false;
    platform::db::Recordset list = db.openSchemaTables();
    for (; !list.eof(); list.moveNext())
        binder = binder || list.field("TABLE_NAME").value().toString().compare("tblDossierTypes", Qt::CaseInsensitive) == 0;

    platform::db::Transaction transaction(db);
    for (const QString& setting : baseSettings()) {
        // All quotes are doubled before the split, which escapes all three parts at once. The bar
        // separator is unaffected, so the split still yields three parts.
        const QStringList parts = QString(setting).replace("'", "''").split('|');
        db.execute("insert into tblSettings (Section, [Key], [Value]) values ('" + parts[0] + "', '" + parts[1] +
                   "', '" + parts[2] + "')");
    }
    // Type i gets TypeId 100 + i, so the default three types have TypeIds 101, 102 and 103.
    if (binder)
        for (int i = 1; i <= rows.types; ++i)
            db.execute(QString("insert into tblDossierTypes (DossierType, DossierDescription, UseMemo, TypeId) "
                               "values ('Type %1', 'Binder type %1', 0, %2)")
                           .arg(i)
                           .arg(100 + i));
    // The four fields alternate between two binder types because 100 + i % 2 + 1 gives 102 for odd
    // i and 101 for even i. Fields 1 and 3 go to 102, fields 2 and 4 to 101, with Orders 10, 20,
    // 30 and 40.
    for (int i = 1; i <= 4; ++i)
        db.execute(QString("insert into tblDossierFields (DossierId, Order, FieldDescription, FieldType, IsExternal, "
                           "IsIndex, InDescription) values (%1, %2, 'Field %2', 'Text', 0, 1, 0)")
                       .arg(100 + i % 2 + 1)
                       .arg(i * 10));
    db.execute("insert into tblTree (Description, NewEnabled, DeleteEnabled, UpdateEnabled, TopItemId) "
               "values ('Archive', -1, 0, -1, 0)");
    for (int i = 1; i <= rows.documents; ++i) {
        db.execute(QString("insert into tblDocument (ExternalId, InsertedBy, InsertDate, InsertTime, Description, "
                           "ReadOnly, Type) values ('EXT-%1', 'anna', 20261213, %1, 'Document %1', 0, 'pdf')")
                       .arg(i));
        // Binder i takes type 101 + i % 3, so binders 1, 2 and 3 get 102, 103 and 101, and the
        // cycle repeats within the three default TypeIds. Only Field1, Value1 and Value10 of the
        // reference columns are filled.
        db.execute(QString("insert into tblDossierReference (DossierId, DossierType, Field1, Value1, Value10, "
                           "Description, UseMemo) values (%1, %2, 'Number', 'N-%1', 'V10-%1', 'Binder %1', 0)")
                       .arg(i)
                       .arg(101 + i % 3));
        // The parent is i / 10 in integer division: items 1 to 9 get parent 0, items 10 to 19 get
        // 1, and item 20 gets 2.
        db.execute(QString("insert into tblTreeItem (Type, ItemId, ParentId, Description) "
                           "values ('Dossier', %1, %2, 'Item %1')")
                       .arg(i)
                       .arg(i / 10));
        // Binder i's relation names i + 1 as its child, so with 20 documents the last relation
        // points at binder 21, which no row has.
        db.execute(QString("insert into tblDossierRelations (DossierId, Type, DossierDescription, ChildDossierId, "
                           "ChildType, TreeId) values (%1, 'Type 1', 'Binder %1', %2, 'Type 2', 1)")
                       .arg(i)
                       .arg(i + 1));
        db.execute(QString("insert into tblDossierDbRelation (dbKey) values ('key-%1')").arg(i));
    }
    transaction.commit();
}

}  // namespace testsupport
