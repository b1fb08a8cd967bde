// The MariaDB server fails under a run of velodrix-db: it is down before the
// run starts, or it is killed (SIGKILL) just before a chosen statement of the
// schema creation, an upgrade step or an import goes out. Each run must end
// with a clear message and a failure status; once the server is back, a rerun
// must bring the database to what a run without the fault gives.
#include "admin/AdminRun.h"

#include "platform/db/BackendRegistry.h"
#include "platform/db/odbc/OdbcSession.h"
#include "support/InterceptingSession.h"
#include "support/PrivateMariaDb.h"
#include "support/SchemaProbe.h"
#include "support/SnapshotDifference.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUuid>

#include <memory>

using namespace testsupport;
namespace db = platform::db;

namespace {

const QString kDriver = QStringLiteral("MariaDB Unicode");
const QString kDefaultData = QStringLiteral(VELODRIX_DEFAULT_DATA);

// Where a run is cut: the n-th statement that begins with `head` (any letter case).
struct Cut {
    QString head;
    int occurrence;
};

std::ostream& operator<<(std::ostream& stream, const Cut& cut)
{
    return stream << cut.head.toStdString() << " #" << cut.occurrence;
}

class MariaDbFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        VELODRIX_REQUIRE_MARIADB();
        server = std::make_unique<PrivateMariaDb>();
        previousPassword = qgetenv("VELODRIX_ODBC_PASSWORD");
        qputenv("VELODRIX_ODBC_PASSWORD", server->password().toUtf8());
    }
    void TearDown() override
    {
        if (server)
            qputenv("VELODRIX_ODBC_PASSWORD", previousPassword);
    }

    QString newDatabase() { return server->createDatabase("velodrix_" + QUuid::createUuid().toString(QUuid::Id128).left(12)); }

    // velodrix-db with the server killed just before `cut`; the run must have
    // reached it.
    AdminResult runKilledAt(const QStringList& arguments, const Cut& cut)
    {
        bool killed = false;
        int seen = 0;
        const db::ScopedDriver killing(kDriver, [&](const db::OpenRequest& request) {
            return std::make_unique<InterceptingSession>(
                std::make_unique<db::odbc::OdbcSession>(request), [&](const QString& statement) {
                    if (!killed && statement.startsWith(cut.head, Qt::CaseInsensitive) && ++seen == cut.occurrence) {
                        server->kill();
                        killed = true;
                    }
                });
        });
        AdminResult result = runAdmin(arguments);
        EXPECT_TRUE(killed) << "the run never reached " << cut;
        return result;
    }

    // What a database holds: its tables, columns and rows, and its indexes.
    // The key that the engine numbers itself is left out: numbers drawn by a
    // run that was cut are not drawn again (the server keeps its counter).
    QStringList contents(const QString& connectionString)
    {
        static const QRegularExpression engineNumber(QStringLiteral("^(tbl\\w+: (?:.*\\|)?id=)\\d+"));
        db::Connection connection;
        connection.open(server->withPassword(connectionString));
        QStringList lines = dump(connection);
        for (QString& line : lines)
            line.replace(engineNumber, QStringLiteral("\\1#"));
        lines.sort();
        return lines + indexShapes(connection);
    }

    void expectConverged(const QString& target, const QString& reference)
    {
        const Difference change = difference(contents(reference), contents(target));
        EXPECT_EQ(change.gone, QStringList{}) << "what the rerun lacks";
        EXPECT_EQ(change.added, QStringList{}) << "what the rerun has too much, or twice";
    }

    // A failure status, and a message that names the cause (in the driver's
    // words: the connection was lost, or is not open any more).
    static void expectClearFailure(const AdminResult& run)
    {
        static const QRegularExpression cause(
            QStringLiteral("velodrix-db.*(Lost connection|gone away|Can't connect|Connection not open)"));
        EXPECT_NE(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(cause)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("could not allocate a handle")) << run.err.toStdString();
    }

    std::unique_ptr<PrivateMariaDb> server;
    QByteArray previousPassword;
};

TEST_F(MariaDbFaults, AServerDownBeforeTheRunIsSaidAndNothingIsMade)
{
    const QString target = newDatabase();
    server->kill();
    for (const QStringList& arguments :
         {QStringList{"status", "--odbc", target}, QStringList{"upgrade", "--odbc", target},
          QStringList{"import", "--from", kDefaultData, "--to-odbc", target},
          QStringList{"settings", "list", "--odbc", target}}) {
        const AdminResult run = runAdmin(arguments);
        EXPECT_EQ(run.status, 1) << arguments.join(' ').toStdString() << '\n' << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("Can't connect to")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(server->password()));
    }
    server->resume();
    db::Connection connection;
    connection.open(server->withPassword(target));
    EXPECT_TRUE(tableNames(connection).isEmpty());
}

class KilledDuringSchemaCreation : public MariaDbFaults, public ::testing::WithParamInterface<Cut> {};

TEST_P(KilledDuringSchemaCreation, ARerunMakesTheWholeSchemaAndCopiesEveryRow)
{
    const QString reference = newDatabase();
    ASSERT_EQ(runAdmin({"import", "--from", kDefaultData, "--to-odbc", reference}).status, 0);

    const QString target = newDatabase();
    expectClearFailure(runKilledAt({"import", "--from", kDefaultData, "--to-odbc", target}, GetParam()));

    server->resume();
    const AdminResult rerun = runAdmin({"import", "--from", kDefaultData, "--to-odbc", target, "--skip-existing"});
    EXPECT_EQ(rerun.status, 0) << rerun.err.toStdString();
    expectConverged(target, reference);
}

INSTANTIATE_TEST_SUITE_P(Cuts, KilledDuringSchemaCreation,
                         ::testing::Values(Cut{"CREATE TABLE tblDossierFields", 1},
                                           Cut{"CREATE TABLE tblTree ", 1},
                                           Cut{"CREATE INDEX indRefVal3 ", 1},
                                           Cut{"INSERT INTO `tblSettings`", 1}));

class KilledDuringAnUpgradeStep : public MariaDbFaults, public ::testing::WithParamInterface<Cut> {};

TEST_P(KilledDuringAnUpgradeStep, ARerunReachesTheSameSchemaAndRows)
{
    const QString reference = newDatabase();
    ASSERT_EQ(runAdmin({"import", "--from", kDefaultData, "--to-odbc", reference}).status, 0);
    ASSERT_EQ(runAdmin({"upgrade", "--odbc", reference}).status, 0);

    const QString target = newDatabase();
    ASSERT_EQ(runAdmin({"import", "--from", kDefaultData, "--to-odbc", target}).status, 0);
    expectClearFailure(runKilledAt({"upgrade", "--odbc", target}, GetParam()));

    server->resume();
    const AdminResult rerun = runAdmin({"upgrade", "--odbc", target});
    EXPECT_EQ(rerun.status, 0) << rerun.err.toStdString();
    expectConverged(target, reference);
}

INSTANTIATE_TEST_SUITE_P(Cuts, KilledDuringAnUpgradeStep,
                         ::testing::Values(Cut{"insert into tblTranslations", 200}, Cut{"ALTER TABLE", 3},
                                           Cut{"UPDATE tblSettings", 2}));

class KilledDuringAnImport : public MariaDbFaults, public ::testing::WithParamInterface<bool> {};

// The killed run copies everything, or skips what is there; the rerun skips
// what is there and leaves no row twice.
TEST_P(KilledDuringAnImport, ARerunThatSkipsExistingRowsLeavesNoDuplicates)
{
    const QString reference = newDatabase();
    ASSERT_EQ(runAdmin({"import", "--from", kDefaultData, "--to-odbc", reference}).status, 0);

    const QString target = newDatabase();
    QStringList killedRun{"import", "--from", kDefaultData, "--to-odbc", target};
    if (GetParam())
        killedRun << "--skip-existing";
    expectClearFailure(runKilledAt(killedRun, Cut{"INSERT INTO `tblDossierTabs`", 4}));

    server->resume();
    const AdminResult rerun = runAdmin({"import", "--from", kDefaultData, "--to-odbc", target, "--skip-existing"});
    EXPECT_EQ(rerun.status, 0) << rerun.err.toStdString();
    expectConverged(target, reference);
}

INSTANTIATE_TEST_SUITE_P(KilledRun, KilledDuringAnImport, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SkippingExisting" : "CopyingAll"; });

}  // namespace
