// What velodrix-db tells a script about a database: status's three cases,
// an upgrade judged by the shape it reached, upgrade --to, the history it
// keeps, a server database created in one run, and settings listed so that
// stored text can neither forge a line nor reach the terminal raw.
#include "admin/AdminRun.h"

#include "platform/db/Session.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

using testsupport::AdminDatabase;
using testsupport::Engine;
using testsupport::runAdmin;

namespace {

// Each test here runs once per engine through INSTANTIATE_ON_ENGINES below, and the two helpers
// turn the JSON of the history command into the list of versions its recorded steps reached.
class AdminJudgement : public testsupport::AdminEngineTest {
protected:
    // The rows of `history --json`.
    static QJsonArray historyOf(const AdminDatabase& db)
    {
        // EXPECT rather than ASSERT, because gtest allows fatal assertions only in functions that
        // return void.
        const auto listed = runAdmin(with(db, {"history", "--json"}));
        EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
        return json(listed.out)["steps"].toArray();
    }
    // Keeps the history order, so after `upgrade --to 1.1.2` from 1.0.8 this gives 1.0.9, 1.1.0,
    // 1.1.1 and 1.1.2.
    static QStringList reached(const QJsonArray& steps)
    {
        QStringList versions;
        for (const auto& step : steps)
            versions << step.toObject()["to"].toString();
        return versions;
    }
};

// Pairs an exit status with the state word that `status --json` reports for it, so the text and
// JSON forms are checked against one expectation.
struct StatusCase {
    int status;
    const char* state;
};

TEST_P(AdminJudgement, StatusTellsCurrentBehindAndDamagedApartByItsExitStatus)
{
    // The default data starts at 1.0.8, behind the program, so the first check expects 3 and
    // "behind".
    AdminDatabase db(GetParam(), AdminDatabase::Start::DefaultData);
    auto expectStatus = [&](const StatusCase& expected) {
        const auto text = runAdmin(with(db, {"status"}));
        const auto asJson = runAdmin(with(db, {"status", "--json"}));
        EXPECT_EQ(text.status, expected.status) << expected.state << "\n" << text.out.toStdString();
        EXPECT_EQ(asJson.status, expected.status) << expected.state;
        EXPECT_EQ(json(asJson.out)["state"].toString(), expected.state);
    };
    expectStatus({3, "behind"});
    ASSERT_EQ(runAdmin(with(db, {"upgrade"})).status, 0);
    expectStatus({0, "current"});
    // A column that no version's shape has turns a current database into a damaged one; the two
    // engines need different dialects for the same change.
    db.connection().execute(onMySql() ? "ALTER TABLE tblTree ADD Colour Char(10)"
                                      : "ALTER TABLE tblTree ADD COLUMN Colour TEXT(10)");
    expectStatus({1, "damaged"});

    // The history table is part of the shape: a column taken from it is a difference.
    db.connection().execute("ALTER TABLE tblTree DROP COLUMN Colour");
    // Dropping the column brings back "current", so the damage seen before came from that column
    // alone.
    expectStatus({0, "current"});
    db.connection().execute("ALTER TABLE velodrix_db_history DROP COLUMN Detail");
    expectStatus({1, "damaged"});
    // The text form names each difference as "missing column table.column".
    EXPECT_TRUE(runAdmin(with(db, {"status"})).out.contains("missing column velodrix_db_history.Detail"));
}

// A table of the name a step makes, already there in another shape: the
// engine skips what fails without a word, as it must; the command judges.
TEST_P(AdminJudgement, AnUpgradeThatReachesAnotherShapeFailsAndNamesTheDifference)
{
    AdminDatabase db(GetParam(), AdminDatabase::Start::DefaultData);
    // The table is made before the upgrade with other columns, so the step that would create it
    // fails quietly and the table keeps IdTranslations and Term but never gets strKey.
    db.connection().execute("CREATE TABLE tblTranslations (IdTranslations INTEGER PRIMARY KEY, Term TEXT(20))");

    const auto upgrade = runAdmin(with(db, {"upgrade", "--json"}));
    // The version still advances to 1.1.8, yet the run exits 1 because the shape reached is not
    // the shape of 1.1.8.
    EXPECT_EQ(upgrade.status, 1);
    EXPECT_EQ(json(upgrade.out)["to"].toString(), "1.1.8");
    const QJsonObject differences = json(upgrade.out)["differences"].toObject();
    EXPECT_TRUE(differences["missingColumns"].toArray().contains(QJsonValue("tblTranslations.strKey")))
        << upgrade.out.toStdString();
    // After the progress lines, one line that says why.
    const QString verdict = upgrade.err.trimmed().section('\n', -1);
    EXPECT_TRUE(verdict.startsWith("velodrix-db upgrade: the upgrade reached 1.1.8, but the database differs from the "
                                   "shape of 1.1.8 in "))
        << upgrade.err.toStdString();
    EXPECT_TRUE(verdict.contains("missing column tblTranslations.strKey")) << verdict.toStdString();
    // Matched without regard to case, so the check holds whatever case the engine reports the
    // column name in.
    EXPECT_TRUE(verdict.contains(QStringLiteral("extra column tblTranslations.Term"), Qt::CaseInsensitive))
        << verdict.toStdString();

    // status reaches the same judgement on its own: damaged, exit 1.
    EXPECT_EQ(runAdmin(with(db, {"status"})).status, 1);
    // A second run has no step to take, and judges the same.
    const auto again = runAdmin(with(db, {"upgrade"}));
    // Already at 1.1.8, the second run has no step to take but still compares the shape and fails
    // on the same column.
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains("tblTranslations.strKey")) << again.err.toStdString();
}

TEST_P(AdminJudgement, UpgradeToAVersionStopsThereAndTheNextRunGoesOn)
{
    AdminDatabase db(GetParam(), AdminDatabase::Start::DefaultData);
    const auto none = runAdmin(with(db, {"history", "--json"}));
    EXPECT_EQ(none.status, 0);
    // Before any upgrade, the JSON says that no history was recorded instead of giving an empty
    // list.
    EXPECT_FALSE(json(none.out)["recorded"].toBool());
    EXPECT_TRUE(runAdmin(with(db, {"history"})).out.startsWith("No history was recorded in "));

    const auto first = runAdmin(with(db, {"upgrade", "--to", "1.1.2"}));
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    // From 1.0.8 to 1.1.2 is four steps, each version listed in order.
    EXPECT_TRUE(first.out.contains(" from version 1.0.8 to 1.1.2 in 4 steps: 1.0.9, 1.1.0, 1.1.1, 1.1.2.\n"))
        << first.out.toStdString();
    const auto between = runAdmin(with(db, {"status"}));
    EXPECT_EQ(between.status, 3);
    EXPECT_TRUE(between.out.contains("Shape:           as version 1.1.2 should be\n")) << between.out.toStdString();
    EXPECT_TRUE(between.out.contains("History:         kept (velodrix-db history)\n"));
    EXPECT_EQ(reached(historyOf(db)), (QStringList{"1.0.9", "1.1.0", "1.1.1", "1.1.2"}));

    const auto rest = runAdmin(with(db, {"upgrade"}));
    ASSERT_EQ(rest.status, 0) << rest.err.toStdString();
    // The second run goes on from where the first stopped: six steps, 1.1.3 through 1.1.8.
    EXPECT_TRUE(rest.out.contains(" from version 1.1.2 to 1.1.8 in 6 steps: ")) << rest.out.toStdString();
    const QJsonArray steps = historyOf(db);
    EXPECT_EQ(reached(steps), (QStringList{"1.0.9", "1.1.0", "1.1.1", "1.1.2", "1.1.3", "1.1.4", "1.1.5", "1.1.6",
                                           "1.1.7", "1.1.8"}));
    // Collects each distinct run value once, in order of first appearance; two upgrade runs must
    // give exactly two.
    QStringList runs;
    for (const auto& value : steps) {
        const QJsonObject step = value.toObject();
        EXPECT_EQ(step["command"].toString(), "upgrade");
        EXPECT_EQ(step["outcome"].toString(), "success");
        EXPECT_EQ(step["host"].toString(), QSysInfo::machineHostName());
        EXPECT_FALSE(step["user"].toString().isEmpty());
        EXPECT_EQ(step["programVersion"].toString(), "1.1.8");
        // Zero is allowed, because a fast step can take under a millisecond.
        EXPECT_GE(step["durationMs"].toInteger(), 0);
        EXPECT_TRUE(QDateTime::fromString(step["started"].toString(), Qt::ISODateWithMs).isValid());
        if (!runs.contains(step["run"].toString()))
            runs << step["run"].toString();
    }
    EXPECT_EQ(runs.size(), 2);
    // Index 4 is the first step of the second run (indexes 0 to 3 came from the first), so it must
    // start from 1.1.2.
    EXPECT_EQ(steps[4].toObject()["from"].toString(), "1.1.2");
    if (!onMySql()) {
        // For a local file, each run leaves a backup named after the version it started from:
        // 1.0.8 for the first run, 1.1.2 for the second.
        EXPECT_TRUE(QFile::exists(db.path() + ".1.0.8.bak"));
        EXPECT_TRUE(QFile::exists(db.path() + ".1.1.2.bak"));
    }

    const auto back = runAdmin(with(db, {"upgrade", "--to", "1.1.2"}));
    // Going back is refused with 1, the status of a judged failure.
    EXPECT_EQ(back.status, 1);
    EXPECT_TRUE(back.err.contains(" is at version 1.1.8, past 1.1.2; an upgrade never goes back")) << back.err.toStdString();
    // A target past the program's own version, 1.1.8, gives 2 instead of 1.
    EXPECT_EQ(runAdmin(with(db, {"upgrade", "--to", "1.1.9"})).status, 2);
}

TEST_P(AdminJudgement, SettingsListWritesControlCharactersEscapedAndJsonExact)
{
    AdminDatabase db(GetParam(), AdminDatabase::Start::DefaultData);
    // If written raw, the newline would make this value show as a second Build/DbVersion line in
    // the listing.
    const QString forged = "x\nBuild/DbVersion = 9.9.9";
    // Mixes control and format characters that a terminal would act on instead of showing.
    const QString coloured = "\x1b[31mred\x07\t\u202etxt.exe";
    // Bound parameters carry both values into the table unchanged.
    for (const auto& [key, value] : {std::pair{"Forged", forged}, std::pair{"Coloured", coloured}})
        db.connection().session()->runBound("INSERT INTO tblSettings (Section, SKey, Value) VALUES (?, ?, ?)",
                                            {QString("Custom"), QString(key), value});
    const long long rows = db.count("tblSettings");

    const auto list = runAdmin(with(db, {"settings"}));
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    // One line per setting, so the embedded newline must not add a line.
    EXPECT_EQ(list.out.count('\n'), rows);
    // The newline is written as a backslash and n, and the leading newline in the expected text
    // anchors the entry at the start of its own line.
    EXPECT_TRUE(list.out.contains("\nCustom/Forged = x\\nBuild/DbVersion = 9.9.9\n")) << list.out.toStdString();
    EXPECT_TRUE(list.out.contains("Custom/Coloured = \\x1b[31mred\\x07\\t\\u202etxt.exe\n")) << list.out.toStdString();
    // Except for the line ends, no character of the output may be a control or a format character.
    for (const QChar c : list.out)
        EXPECT_TRUE(c == '\n' || (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format))
            << "raw character " << int(c.unicode());
    // Only the real Build/DbVersion line starts a line; the forged text stays inside its own
    // entry.
    EXPECT_EQ(list.out.split('\n').filter(QRegularExpression("^Build/DbVersion = ")).size(), 1);

    QStringList exact;
    // The JSON form carries the stored values exactly, without escaping.
    for (const auto& setting : json(runAdmin(with(db, {"--json", "settings"})).out)["settings"].toArray())
        if (setting.toObject()["section"].toString() == "Custom")
            exact << setting.toObject()["value"].toString();
    // Sorting removes any dependence on row order; the coloured value sorts first because its
    // escape character is below 'x'.
    exact.sort();
    EXPECT_EQ(exact, (QStringList{coloured, forged}));
}

INSTANTIATE_ON_ENGINES(AdminJudgement);

// A server database from nothing to the newest version in one run, each step
// in its history; a database that holds tables is refused.
TEST(AdminCreateOnServer, ReachesTheNewestVersionWithAHistoryRowPerStep)
{
    VELODRIX_REQUIRE_MARIADB();
    // Starts from an empty server database, so create has to build every version itself.
    AdminDatabase db(Engine::MariaDb, AdminDatabase::Start::Empty);
    // arguments()[1] is the connection string without its password; the password reaches the
    // program through VELODRIX_ODBC_PASSWORD, which AdminDatabase sets.
    const auto created = runAdmin({"create", "--odbc", db.arguments()[1]});
    ASSERT_EQ(created.status, 0) << created.err.toStdString();
    EXPECT_TRUE(created.out.startsWith("Created ") && created.out.endsWith(" at version 1.1.8.\n"))
        << created.out.toStdString();

    // --json is accepted before the command as well as after it.
    const auto history = runAdmin({"--json", "history", "--odbc", db.arguments()[1]});
    const QJsonArray steps = QJsonDocument::fromJson(history.out.toUtf8()).object()["steps"].toArray();
    QStringList versions;
    for (const auto& step : steps) {
        versions << step.toObject()["to"].toString();
        EXPECT_EQ(step.toObject()["command"].toString(), "create");
        EXPECT_EQ(step.toObject()["outcome"].toString(), "success") << step.toObject()["detail"].toString().toStdString();
    }
    // Eleven rows, the first reaching 1.0.8 itself, which is one more than the ten rows of a local
    // create below.
    EXPECT_EQ(versions, (QStringList{"1.0.8", "1.0.9", "1.1.0", "1.1.1", "1.1.2", "1.1.3", "1.1.4", "1.1.5", "1.1.6",
                                     "1.1.7", "1.1.8"}));
    const auto status = runAdmin({"status", "--odbc", db.arguments()[1]});
    EXPECT_EQ(status.status, 0) << status.out.toStdString();
    EXPECT_EQ(db.count("tblTranslations"), 590);

    // Once the database holds tables, create refuses with 1.
    const auto again = runAdmin({"create", "--odbc", db.arguments()[1]});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains(" table(s) already (")) << again.err.toStdString();
    // Byte-for-byte the same history, so the refused run added no row.
    EXPECT_EQ(runAdmin({"--json", "history", "--odbc", db.arguments()[1]}).out, history.out);
}

// A local file made by create holds the history of its making.
TEST(AdminCreate, RecordsItsStepsInTheNewFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("new.mdb");
    // The file does not exist yet; create makes it.
    ASSERT_EQ(runAdmin({"create", path}).status, 0);
    const auto history = runAdmin({"history", "--json", path});
    const QJsonArray steps = QJsonDocument::fromJson(history.out.toUtf8()).object()["steps"].toArray();
    // Ten steps take it from 1.0.8 to 1.1.8, all recorded under the create command.
    ASSERT_EQ(steps.size(), 10);
    EXPECT_EQ(steps[0].toObject()["from"].toString(), "1.0.8");
    EXPECT_EQ(steps[9].toObject()["to"].toString(), "1.1.8");
    EXPECT_EQ(steps[9].toObject()["command"].toString(), "create");
    EXPECT_EQ(runAdmin({"status", path}).status, 0);
}

}  // namespace
