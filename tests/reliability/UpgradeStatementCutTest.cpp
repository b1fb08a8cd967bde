// On MariaDB an upgrade from 1.0.8 cut off after any statement of any step
// (the connection ends there, as when the program is killed), then run
// again, must end where an undisturbed upgrade ends. MySQL commits at every
// schema change, so each step makes its schema changes first and keeps its
// rows and its version in the one transaction that follows.
#include "platform/db/BackendRegistry.h"
#include "platform/db/odbc/OdbcSession.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "schema/clsUpdateDb.h"
#include "support/CreatedDatabase.h"
#include "support/InterceptingSession.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"
#include "support/UpgradeRun.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace testsupport;
namespace db = platform::db;

namespace {

const QString kDriver = QStringLiteral("MariaDB Unicode");

void makeCreatedAt108(db::Connection& connection)
{
    createAt108(connection, true);
    for (int i = 1; i <= 3; ++i) {
        connection.execute(QString("insert into tblDocument (Description, DocId) values ('Document %1', %1)").arg(i));
        connection.execute(
            QString("insert into tblCheckListRefFields (TabRefId, FieldDescription) values (%1, 'Check %1')").arg(i));
    }
}

// What a database holds, GUIDs masked. The numbers the server draws for new
// rows are left out: a transaction that was rolled back has used some.
QStringList contents(db::Connection& connection)
{
    static const QRegularExpression engineNumber(QStringLiteral("^(tbl\\w+: (?:.*\\|)?id=)\\d+"));
    QStringList lines = dump(connection);
    for (QString& line : lines)
        line.replace(engineNumber, QStringLiteral("\\1#"));
    lines.sort();
    return lines;
}

// A row statement: seed rows and their German texts, GUID and copy writes.
bool isRowStatement(const QString& statement)
{
    return statement.startsWith("insert into tblTranslations", Qt::CaseInsensitive) ||
           statement.startsWith("update tblTranslations", Qt::CaseInsensitive) ||
           statement.startsWith("UPDATE `tbl", Qt::CaseInsensitive) ||
           statement.startsWith("SELECT `Id` FROM", Qt::CaseInsensitive);
}

// Opens a connection whose statements pass `watch` first.
db::Connection openWatched(const QString& connectionString, const InterceptingSession::BeforeRun& watch)
{
    const db::ScopedDriver watching(kDriver, [&](const db::OpenRequest& request) {
        return std::make_unique<InterceptingSession>(std::make_unique<db::odbc::OdbcSession>(request), watch);
    });
    db::Connection connection;
    connection.open(connectionString);
    return connection;
}

const QStringList kSteps{"1.0.9", "1.1.0", "1.1.1", "1.1.2", "1.1.3", "1.1.4", "1.1.5", "1.1.6", "1.1.7", "1.1.8"};

// One step per test, so that the cuts of the steps can run side by side.
class UpgradeCutOnMariaDb : public ::testing::TestWithParam<QString> {};

TEST_P(UpgradeCutOnMariaDb, AfterAnyStatementOfTheStepARerunEndsAsAnUndisturbedRun)
{
    VELODRIX_REQUIRE_MARIADB();
    platform::ui::ScriptedUserInterface quiet;
    const platform::ui::ScopedUserInterface installed{quiet};

    // The undisturbed run, with the step each statement belongs to.
    TestDatabase reference(Engine::MariaDb);
    QStringList sent;
    std::vector<QString> stepOf;
    {
        db::Connection setup;
        setup.open(reference.connectionString());
        makeCreatedAt108(setup);
        qsizetype done = 0;
        db::Connection watched = openWatched(reference.connectionString(), [&](const QString& statement) {
            sent << statement;
            stepOf.push_back(kSteps.value(done));
        });
        clsUpdateDb engine;
        engine.setDbConnection(&watched);
        engine.setVersionWritten([&](const QString&) { ++done; });
        engine.fncUpdateDb();
        ASSERT_EQ(done, kSteps.size());
    }
    db::Connection referenceDb;
    referenceDb.open(reference.connectionString());
    const QStringList expected = contents(referenceDb);

    // A cut after a row statement leaves what a cut after the statement
    // before a run of row statements leaves (the rows go with their
    // transaction), and a cut after a read what a cut before it leaves: the
    // run is cut after every other statement and after the last of each run
    // of rows.
    std::vector<int> cuts;
    for (int i = 0; i + 1 < sent.size(); ++i)
        if (stepOf[static_cast<std::size_t>(i)] == GetParam() && !sent[i].startsWith("select", Qt::CaseInsensitive) &&
            (!isRowStatement(sent[i]) || !isRowStatement(sent[i + 1])))
            cuts.push_back(i + 1);
    ASSERT_FALSE(cuts.empty());

    for (const int cut : cuts) {
        SCOPED_TRACE("cut after statement " + std::to_string(cut) + ": " + sent[cut - 1].left(80).toStdString());
        TestDatabase target(Engine::MariaDb);
        {
            db::Connection setup;
            setup.open(target.connectionString());
            makeCreatedAt108(setup);
            int seen = 0;
            db::Connection watched = openWatched(target.connectionString(), [&](const QString&) {
                if (++seen > cut)
                    throw RunCut{};
            });
            EXPECT_TRUE(runUpgrade(watched).cut);
        }
        db::Connection rerun;
        rerun.open(target.connectionString());
        EXPECT_EQ(runUpgrade(rerun).result, 0);
        EXPECT_EQ(storedVersion(rerun), "1.1.8");
        EXPECT_EQ(contents(rerun), expected);
        EXPECT_TRUE(quiet.messages().isEmpty()) << quiet.messages().join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, UpgradeCutOnMariaDb, ::testing::ValuesIn(kSteps.begin(), kSteps.end()),
                         [](const auto& info) { return "To" + info.param.toStdString().erase(1, 1).erase(2, 1); });

}  // namespace
