// The steps from the delivered Access file ("0") to 1.0.8. They are written
// in the Access dialect; only step 1.0.8 also carries the other engines' form.
#include "schema/clsUpdateDb.h"

#include "data/modData.h"
#include "schema/SchemaCatalogue.h"
#include "schema/UpgradeStatements.h"
#include "schema/StepBusyWindow.h"

using platform::db::Recordset;
namespace upgrade = schema::upgrade;
using schema::StepBusyWindow;

namespace {

// The last busy text of steps 1.0.6 to 1.0.8, shown just before a step reports its version.
const QString kVersionText = QStringLiteral("Bezig met bijwerken van versienummer");

}  // namespace

// Searches the table list for tblDossierTabs. The two tab tables are created and seeded only when
// it is absent, so a database that already has it only moves to 1.0.1.
long clsUpdateDb::fncUp101(QString& prmNewVersion)
{
    // No handler of its own: any error here ends the whole run.
    Recordset list = mDbConnection->openSchemaTables();
    bool found = false;
    // The loop stops at the first match; names are trimmed but compared with exact letter case.
    for (; !found && !list.eof(); list.moveNext())
        found = list.field(QStringLiteral("TABLE_NAME")).value().toString().trimmed() == u"tblDossierTabs";
    list.close();

    if (!found) {
        // Nothing here catches errors, so a failing CREATE (for example tblDossierRefTabs already
        // present) throws out of the step and ends the run.
        mDbConnection->execute(QStringLiteral("CREATE TABLE tblDossierTabs (Id COUNTER CONSTRAINT IdConst PRIMARY KEY,"
                                              "DossierTypeId LONG,TabDescription TEXT(50),TabType TEXT(50),Order LONG)"));
        mDbConnection->execute(
            QStringLiteral("CREATE TABLE tblDossierRefTabs (Id COUNTER CONSTRAINT IdConst PRIMARY KEY,"
                           "DossierReferenceId LONG,TabDescription TEXT(50),TabType TEXT(50),Order LONG)"));
        // One default tab per binder type.
        Recordset types = modData::fncOpenRecordset(QStringLiteral("Select * from tblDossierTypes"),
                                                    modData::kCommandText, mDbConnection);
        // Each binder type gets one insert, with its TypeId pasted in as text: TypeId 3 gives
        // VALUES (3,'Dossier','Dossiertype',1). With no types, no tabs are added.
        for (; !types.eof(); types.moveNext())
            mDbConnection->execute(
                QStringLiteral("insert into tblDossierTabs (DossierTypeId ,TabDescription ,TabType ,Order ) VALUES (") +
                types.field(QStringLiteral("TypeId")).value().toString() + QStringLiteral(",'Dossier','Dossiertype',1)"));
        types.close();
    }
    // Reported whether or not the tables were created.
    prmNewVersion = QStringLiteral("1.0.1");
    return 0;
}

long clsUpdateDb::fncUpTo102(QString& prmNewVersion)
{
    // If the column already exists, the ALTER fails silently and the step still reports 1.0.2, so
    // a rerun does no harm.
    executeIgnoringFailure(QStringLiteral("ALTER TABLE tblDossierReference ADD COLUMN SaveSettings TEXT(50)"));
    prmNewVersion = QStringLiteral("1.0.2");
    return 0;
}

long clsUpdateDb::fncUpTo103(QString& prmNewVersion)
{
    // Each table is tried on its own, so an existing first table does not stop the second.
    executeIgnoringFailure(QStringLiteral(
        "CREATE TABLE tblCheckListFields (Id COUNTER CONSTRAINT IdConst PRIMARY KEY,TabType TEXT(50),Order LONG,"
        "FieldDescription TEXT(255),FieldType TEXT(50),NumberToRecieve LONG,DescriptionsToCheck TEXT(255))"));
    executeIgnoringFailure(QStringLiteral(
        "CREATE TABLE tblCheckListRefFields (Id COUNTER CONSTRAINT IdConst PRIMARY KEY,TabRefId LONG, Order LONG,"
        "FieldDescription TEXT(255),FieldType TEXT(50),IsNeeded LONG,IsPresent LONG,CheckDate TEXT(50),"
        "Checkuser TEXT(50),DescriptionsToCheck TEXT(255))"));
    prmNewVersion = QStringLiteral("1.0.3");
    return 0;
}

long clsUpdateDb::fncUpTo104(QString& prmNewVersion)
{
    executeIgnoringFailure(QStringLiteral("ALTER TABLE tblDossierTabs ADD COLUMN AutoCreate TEXT(3)"));
    prmNewVersion = QStringLiteral("1.0.4");
    return 0;
}

long clsUpdateDb::fncUpTo105(QString& prmNewVersion)
{
    executeIgnoringFailure(QStringLiteral("CREATE TABLE tblScreens (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, "
                                          "Description TEXT(255), DossierType LONG, ApplicationName TEXT(255))"));
    executeIgnoringFailure(QStringLiteral(
        "CREATE TABLE tblScreenSettings (Id COUNTER CONSTRAINT IdConst PRIMARY KEY,ScreenId LONG, Class TEXT(255),"
        "WindowText TEXT(255), FieldNumber LONG, SearchTokens TEXT(50) NULL)"));
    prmNewVersion = QStringLiteral("1.0.5");
    return 0;
}

// Walks the conversion rows in order: add the new column, copy the old column into it, then drop
// the old one if the row names a drop. Binder-only rows are skipped on a database without binders.
// The list must hold at least one row, because front() is read for the first busy text.
long clsUpdateDb::fncUpTo106(QString& prmNewVersion, bool prmIsVelodrixDb)
{
    StepBusyWindow busy(QStringLiteral("Bezig met overzetten van gegevens"), upgrade::conversions106().front().busyText);
    for (const upgrade::ConversionRow& row : upgrade::conversions106()) {
        if (row.binderOnly && !prmIsVelodrixDb)
            continue;
        busy.text(row.busyText);
        executeIgnoringFailure(row.addStatement);
        // The drop comes after the copy, so the old column is removed only after CopyData has
        // returned for it.
        CopyData(row.table, row.fromColumn, row.toColumn);
        if (!row.dropStatement.isEmpty())
            executeIgnoringFailure(row.dropStatement);
    }
    busy.text(QStringLiteral("Bezig met aanmaken van indexes"));
    // All general indexes are created, plus the binder-only ones on a binder database; each
    // failure is skipped.
    for (const upgrade::IndexStatement& index : upgrade::indexes106())
        if (prmIsVelodrixDb || !index.binderOnly)
            executeIgnoringFailure(index.text);
    busy.text(kVersionText);
    prmNewVersion = QStringLiteral("1.0.6");
    return 0;
}

long clsUpdateDb::fncUpTo107(QString& prmNewVersion, bool)
{
    StepBusyWindow busy(QStringLiteral("Bezig met overzetten van gegevens"), QStringLiteral("Bezig met omvormen van Relaties"));
    // Fills RelId from Id in tblDossierRelations. The binder flag is not used, so this runs on
    // every database.
    CopyData(QStringLiteral("tblDossierRelations"), QStringLiteral("Id"), QStringLiteral("RelId"));
    busy.text(kVersionText);
    prmNewVersion = QStringLiteral("1.0.7");
    return 0;
}

long clsUpdateDb::fncUpTo108(QString& prmNewVersion, bool)
{
    StepBusyWindow busy(QStringLiteral("Bezig met bijwerken van tabellen"), QStringLiteral("Bezig met toevoegen rechten"));
    // The one statement is chosen by the connected engine's dialect.
    executeIgnoringFailure(upgrade::longTextColumns108().of(dialect()));
    busy.text(kVersionText);
    prmNewVersion = QStringLiteral("1.0.8");
    return 0;
}
