#include "schema/clsUpdateDb.h"

#include "platform/db/BackendRegistry.h"
#include "platform/db/DbError.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "schema/SchemaCatalogue.h"
#include "schema/UpgradeStatements.h"
#include "support/InterceptingSession.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"
#include "support/UpgradeRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using namespace testsupport;
namespace upgrade = schema::upgrade;

namespace {

const QString kAccessDriver = "Microsoft Access Driver (*.mdb)";

// A local file whose process dies (SIGKILL, no clean-up of any kind) when it
// is about to run the n-th insert of translation rows.
std::unique_ptr<db::Session> dyingSession(const db::OpenRequest& request, int insertsToLive)
{
    return std::make_unique<InterceptingSession>(std::make_unique<db::localfile::LocalFileSession>(request),
                                                 [insertsToLive](const QString& statement) mutable {
                                                     if (statement.startsWith("insert into tblTranslations") &&
                                                         --insertsToLive == 0)
                                                         std::raise(SIGKILL);
                                                 });
}

TEST(UpgradeOnLocalFile, AProcessKilledInsideAStepLeavesThePreviousVersion)
{
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};
    TestDatabase reference(Engine::LocalFile);
    db::Connection referenceDb;
    referenceDb.open(reference.connectionString());
    makeAccessBaseDatabase(referenceDb, true);
    runUpgrade(referenceDb);
    const QStringList expected = dump(referenceDb);

    TestDatabase database(Engine::LocalFile);
    {
        db::Connection db;
        db.open(database.connectionString());
        makeAccessBaseDatabase(db, true);
    }
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Dies half-way through the rows of step 1.0.9.
        const db::ScopedDriver dying(kAccessDriver, [](const db::OpenRequest& request) {
            return dyingSession(request, 200);
        });
        db::Connection db;
        db.open(database.connectionString());
        runUpgrade(db);
        _exit(3);  // never reached when the kill came
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    db::Connection db;
    db.open(database.connectionString());
    EXPECT_EQ(storedVersion(db), "1.0.8");
    EXPECT_FALSE(tableNames(db).contains("tbltranslations"));
    const UpgradeOutcome rerun = runUpgrade(db);
    EXPECT_EQ(rerun.versionsWritten.front(), "1.0.9");
    EXPECT_EQ(storedVersion(db), "1.1.8");
    EXPECT_EQ(dump(db), expected);
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();
}

// The local file refuses what an Access file refused: every form of another
// engine fails there and changes nothing, and the Access form then does the
// change. So a run that tried every form in turn would leave the Access result.
TEST(UpgradeOnLocalFile, RefusesTheOtherEnginesFormsOfEveryChange)
{
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};
    TestDatabase database(Engine::LocalFile);
    db::Connection db;
    db.open(database.connectionString());
    makeAccessBaseDatabase(db, true);
    runUpgrade(db, "1.0.7");

    // In the order the steps make the changes, so that each finds what it needs.
    std::vector<upgrade::EngineForms> changes{upgrade::longTextColumns108(), upgrade::translationTable109(),
                                              upgrade::tabChangedColumn112()};
    for (const upgrade::EngineForms& table : upgrade::uploadLinkTables113())
        changes.push_back(table);
    changes.push_back(upgrade::dossierIdTextColumn113());
    for (const upgrade::GuidColumnRow& row : upgrade::guidColumns115()) {
        changes.push_back(row.addColumn);
        if (row.dropsRefVal10)
            changes.push_back(upgrade::dropRefVal10());
        changes.push_back(row.createIndex);
    }
    changes.push_back(upgrade::checklistGuidColumn116());
    changes.push_back(upgrade::checklistGuidIndex116());
    changes.push_back(upgrade::docExtraInfoTable118());

    for (const upgrade::EngineForms& change : changes) {
        for (const QString& form : {change.sqlServer, change.mySql}) {
            if (form == change.access)
                continue;
            const QStringList before = dump(db);
            EXPECT_THROW(db.execute(form), db::DbError) << form.toStdString();
            EXPECT_EQ(dump(db), before) << form.toStdString();
        }
        EXPECT_NO_THROW(db.execute(change.access)) << change.access.toStdString();
    }
    EXPECT_FALSE(indexShapes(db).join('\n').contains("indrefval10"));
    EXPECT_TRUE(columnShapes(db, "tblDocument").contains("docguid TEXT(38)"));
    EXPECT_TRUE(indexShapes(db).contains("inddocguid on tbldocument (docguid)"));
}

}  // namespace
