// The steps from 1.0.9 to 1.1.8, run on every engine. A change that needs a
// different syntax per engine goes out in the form of the connected engine.
#include "schema/clsUpdateDb.h"

#include "schema/SchemaCatalogue.h"
#include "schema/UpgradeStatements.h"
#include "schema/StepBusyWindow.h"
#include "schema/TranslationSeedRows.h"

namespace upgrade = schema::upgrade;
using schema::StepBusyWindow;

namespace {

// The caption shared by most steps in this file.
const QString kTablesCaption = QStringLiteral("Bezig met bijwerken van tabellen");
const QString kFillingText = QStringLiteral("Bezig met vullen van vertaaltabel");
const QString kVersionText = QStringLiteral("Bezig met bijwerken van versienummer");

}  // namespace

// Each statement for the version runs on its own, so one failed insert does not stop the rest.
void clsUpdateDb::insertSeedRows(const QString& version)
{
    // Rows are added, never replaced: a step that runs again adds them again.
    executeEachIgnoringFailure(schema::seedInsertStatements(version));
}

long clsUpdateDb::fncUpTo109(QString& prmNewVersion, bool)
{
    StepBusyWindow busy(kTablesCaption, QStringLiteral("Bezig met aanmaken vertaaltabel"));
    // If the table already exists, the create fails silently and the seed rows are still added.
    executeIgnoringFailure(upgrade::translationTable109().of(dialect()));
    busy.text(kFillingText);
    insertSeedRows(QStringLiteral("1.0.9"));
    busy.text(kVersionText);
    prmNewVersion = QStringLiteral("1.0.9");
    return 0;
}

long clsUpdateDb::fncUpTo110(QString& prmNewVersion, bool)
{
    StepBusyWindow busy(kTablesCaption, kFillingText);
    insertSeedRows(QStringLiteral("1.1.0"));
    busy.text(kVersionText);
    prmNewVersion = QStringLiteral("1.1.0");
    return 0;
}

long clsUpdateDb::fncUpTo111(QString& prmNewVersion, bool)
{
    const QString indexesText = QStringLiteral("Bezig met aanmaken van indexes");
    // The engine decides whether the indexes or the seed rows go first; both paths report 1.1.1.
    if (dialect() == schema::Dialect::MySql) {
        // MySQL commits at every CREATE INDEX: the seed rows come after the
        // indexes, so that they are kept only together with the version.
        StepBusyWindow busy(kTablesCaption, indexesText);
        executeEachIgnoringFailure(upgrade::indexes111());
        busy.text(kFillingText);
        insertSeedRows(QStringLiteral("1.1.1"));
        busy.text(kVersionText);
        prmNewVersion = QStringLiteral("1.1.1");
        return 0;
    }
    // On other engines the seed rows go in first and the indexes follow.
    StepBusyWindow busy(kTablesCaption, kFillingText);
    insertSeedRows(QStringLiteral("1.1.1"));
    busy.text(indexesText);
    executeEachIgnoringFailure(upgrade::indexes111());
    busy.text(kVersionText);
    prmNewVersion = QStringLiteral("1.1.1");
    return 0;
}

long clsUpdateDb::fncUpTo112(QString& prmNewVersion, bool)
{
    StepBusyWindow busy(kTablesCaption, QStringLiteral("Aanmaken upload"));
    executeIgnoringFailure(upgrade::tabChangedColumn112().of(dialect()));
    busy.text(kVersionText);
    prmNewVersion = QStringLiteral("1.1.2");
    return 0;
}

long clsUpdateDb::fncUpTo113(QString& prmNewVersion, bool)
{
    StepBusyWindow busy(kTablesCaption, QStringLiteral("Aanmaken upload tabellen"));
    // Asked once, then reused for every per-engine statement in this step.
    const schema::Dialect engine = dialect();
    for (const upgrade::EngineForms& table : upgrade::uploadLinkTables113())
        executeIgnoringFailure(table.of(engine));
    busy.text(QStringLiteral("Bezig met aanmaken van indexen"));
    // The index statements are the same for every engine, while the tables and the DossierId
    // column use the engine's own form.
    executeEachIgnoringFailure(upgrade::uploadLinkIndexes113());
    executeIgnoringFailure(upgrade::dossierIdTextColumn113().of(engine));
    insertSeedRows(QStringLiteral("1.1.3"));
    busy.text(kVersionText);
    prmNewVersion = QStringLiteral("1.1.3");
    return 0;
}

long clsUpdateDb::fncUpTo114(QString& prmNewVersion, bool)
{
    StepBusyWindow busy(kTablesCaption, QStringLiteral("Bezig met aanmaken van vertalingen"));
    insertSeedRows(QStringLiteral("1.1.4"));
    // The update statements run after this version's inserts, each ignoring failure.
    executeEachIgnoringFailure(schema::germanUpdateStatements());
    busy.text(kVersionText);
    prmNewVersion = QStringLiteral("1.1.4");
    return 0;
}

long clsUpdateDb::fncUpTo115(QString& prmNewVersion, bool prmIsVelodrixDb)
{
    StepBusyWindow busy(kTablesCaption, QStringLiteral("Toevoegen Id field"));
    const schema::Dialect engine = dialect();
    // For each row: add the column, drop RefVal10 where the row says so, then create the index. A
    // failed add does not stop the drop or the index attempt.
    for (const upgrade::GuidColumnRow& row : upgrade::guidColumns115()) {
        if (row.binderOnly && !prmIsVelodrixDb)
            continue;
        executeIgnoringFailure(row.addColumn.of(engine));
        if (row.dropsRefVal10)
            executeIgnoringFailure(upgrade::dropRefVal10().of(engine));
        executeIgnoringFailure(row.createIndex.of(engine));
    }
    busy.text(kVersionText);
    prmNewVersion = QStringLiteral("1.1.5");
    return 0;
}

long clsUpdateDb::fncUpTo116(QString& prmNewVersion, bool prmIsVelodrixDb)
{
    StepBusyWindow busy(QStringLiteral("Bezig met bijwerken van checklist"), QStringLiteral("Toevoegen GUID field"));
    // On a database without binders this step only moves the version.
    if (prmIsVelodrixDb) {
        const schema::Dialect engine = dialect();
        executeIgnoringFailure(upgrade::checklistGuidColumn116().of(engine));
        executeIgnoringFailure(upgrade::checklistGuidIndex116().of(engine));
        busy.text(QStringLiteral("Vullen GUID field"));
        // Every row gets a fresh GUID, also one that had one already.
        fillGuids(QStringLiteral("tblChecklistReffields"), QStringLiteral("CLGuid"), false);
    }
    busy.text(kVersionText);
    prmNewVersion = QStringLiteral("1.1.6");
    return 0;
}

long clsUpdateDb::fncUpTo117(QString& prmNewVersion, bool prmIsVelodrixDb)
{
    // Only a binder database sees the window.
    StepBusyWindow busy(QStringLiteral("Bezig met bijwerken van Documenten"), QStringLiteral("Vullen GUID field"),
                        prmIsVelodrixDb);
    if (prmIsVelodrixDb)
        fillGuids(QStringLiteral("tblDocument"), QStringLiteral("DocGuid"), true);
    busy.text(kVersionText);
    prmNewVersion = QStringLiteral("1.1.7");
    return 0;
}

long clsUpdateDb::fncUpTo118(QString& prmNewVersion, bool)
{
    StepBusyWindow busy(QStringLiteral("Bezig met aanmaken van Document Extra Info"), QStringLiteral("Tabel aanmaken"));
    // The table comes in the engine's form; its index statement is the same on every engine.
    executeIgnoringFailure(upgrade::docExtraInfoTable118().of(dialect()));
    executeIgnoringFailure(upgrade::docExtraInfoIndex118());
    busy.text(kVersionText);
    prmNewVersion = QStringLiteral("1.1.8");
    return 0;
}
