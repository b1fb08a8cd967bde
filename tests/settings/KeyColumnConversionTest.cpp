// The conversion of an old settings table (key column Key) cut off between
// its statements, then a setting written by another program, then a read
// that finds the table: the end is what an undisturbed conversion followed by
// the same write gives, on every engine.
#include "settings/clsSettings.h"

#include "platform/db/BackendRegistry.h"
#include "platform/db/BoundStatement.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "platform/db/odbc/OdbcSession.h"
#include "support/InterceptingSession.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"
#include "support/UpgradeRun.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace platform::db;
using namespace testsupport;

namespace {

constexpr int kOldRows = 300;

void makeOldSettingsTable(Connection& db, Engine engine)
{
    db.execute(engine == Engine::MariaDb
                   ? "CREATE TABLE tblSettings (Id BIGINT AUTO_INCREMENT PRIMARY KEY, Section CHAR(255), "
                     "`Key` CHAR(255), Value CHAR(255)) AUTO_INCREMENT = 1000"
                   : "CREATE TABLE tblSettings (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Section TEXT(255), "
                     "[Key] TEXT(255), [Value] TEXT(255))");
    Session& session = *db.session();
    const auto insert = prepareStatement(db, QString("INSERT INTO tblSettings (Section, %1, %2) VALUES (?, ?, ?)")
                                                 .arg(session.quoteIdentifier("Key"), session.quoteIdentifier("Value")));
    std::vector<std::vector<QVariant>> rows{{QString("Build"), QString("DbVersion"), QString("1.0.5")}};
    for (int i = 1; i < kOldRows; ++i)
        rows.push_back({QString("Section %1").arg(i % 7), QString("Key %1").arg(i), QString("Value %1").arg(i)});
    Transaction transaction(db);
    for (const RowOutcome& outcome : insert->executeRows(rows))
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    transaction.commit();
}

// A read of a store, which converts (or finishes converting) an old table.
// On MariaDB the conversion's last statement is refused (the Access form of
// DROP COLUMN), which the read that converts reports and later reads pass over.
void read(clsSettings& settings, const QString& section, const QString& key, const char* expected)
{
    QString value;
    try {
        const bool found = settings.GetSetting(section, key, value);
        EXPECT_EQ(found ? value : QString("(none)"), expected);
    } catch (const DbError& error) {
        EXPECT_TRUE(error.description().contains("syntax")) << error.description().toStdString();
    }
}

void readVersion(Connection& db)
{
    clsSettings settings;
    settings.setDbConnection(&db);
    read(settings, "Build", "DbVersion", "1.0.5");
}

// Another program reads and writes a setting.
void writeSettingBetween(const QString& connectionString)
{
    Connection db;
    db.open(connectionString);
    clsSettings settings;
    settings.setDbConnection(&db);
    read(settings, "Storage", "NewPath", "(none)");
    EXPECT_TRUE(settings.SetSetting("Storage", "NewPath", "/srv/new"));
}

// The table's shape and rows, without the numbers the engine drew for them
// (MariaDB may draw them in blocks for a batch of rows).
QStringList contents(Connection& db)
{
    static const QRegularExpression number("^(tblsettings: id=)\\d+");
    QStringList lines = dump(db);
    for (QString& line : lines)
        line.replace(number, "\\1#");
    lines.sort();
    return lines;
}

struct Cut {
    const char* before;  // the statement before which the run ends
    bool localFile;
    bool mariaDb;
};

const Cut kCuts[] = {
    {"ALTER TABLE tblSettings ADD", true, true},
    {"UPDATE", true, true},
    {"ALTER TABLE tblSettings DROP", true, true},
    {"RELEASE settings_key_column", true, false},
};

class KeyColumnConversion : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::MariaDb)
            VELODRIX_REQUIRE_MARIADB();
    }
};

TEST_P(KeyColumnConversion, CutBetweenItsStatementsEndsAsAnUndisturbedOne)
{
    const Engine engine = GetParam();
    TestDatabase reference(engine);
    {
        Connection db;
        db.open(reference.connectionString());
        makeOldSettingsTable(db, engine);
        readVersion(db);
    }
    writeSettingBetween(reference.connectionString());
    Connection referenceDb;
    referenceDb.open(reference.connectionString());
    readVersion(referenceDb);
    const QStringList expected = contents(referenceDb);
    ASSERT_EQ(expected.filter("skey=NewPath"),
              QStringList{QString("tblsettings: id=#") + (engine == Engine::MariaDb ? "|key=NULL" : "") +
                          "|section=Storage|skey=NewPath|value=/srv/new"});
    ASSERT_EQ(expected.filter("skey=Key 299|").size(), 1);

    for (const Cut& cut : kCuts) {
        if (!(engine == Engine::MariaDb ? cut.mariaDb : cut.localFile))
            continue;
        SCOPED_TRACE(std::string("cut before ") + cut.before);
        TestDatabase target(engine);
        {
            Connection db;
            db.open(target.connectionString());
            makeOldSettingsTable(db, engine);
        }
        bool cutThere = false;
        {
            const QString driver = engine == Engine::MariaDb ? "MariaDB Unicode" : "Microsoft Access Driver (*.mdb)";
            const ScopedDriver cutting(driver, [&](const OpenRequest& request) {
                std::unique_ptr<Session> inner;
                if (engine == Engine::MariaDb)
                    inner = std::make_unique<odbc::OdbcSession>(request);
                else
                    inner = std::make_unique<localfile::LocalFileSession>(request);
                return std::make_unique<InterceptingSession>(std::move(inner), [&](const QString& statement) {
                    if (!cutThere && statement.startsWith(cut.before, Qt::CaseInsensitive)) {
                        cutThere = true;
                        throw RunCut{};
                    }
                });
            });
            Connection db;
            db.open(target.connectionString());
            clsSettings settings;
            settings.setDbConnection(&db);
            QString value;
            EXPECT_THROW(settings.GetSetting("Build", "DbVersion", value), RunCut);
        }
        ASSERT_TRUE(cutThere);
        writeSettingBetween(target.connectionString());
        Connection db;
        db.open(target.connectionString());
        readVersion(db);
        EXPECT_EQ(contents(db), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, KeyColumnConversion,
                         ::testing::Values(Engine::LocalFile, Engine::MariaDb), engineName);

}  // namespace
