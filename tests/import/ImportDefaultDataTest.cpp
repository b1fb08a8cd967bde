/*
 * Drives MainDbSetup::Main down the unattended SQL Server road with a recording session registered
 * as the "SQL Server" driver, so each statement lands in the shared script. The fixture's answer
 * function fakes three replies: the storage settings row, the new database's tables, and its
 * version row. The tables are read as columns only from the default-data file. A scripted user
 * interface supplies the yes/no answers and records each question. The helpers then pick recorded
 * inserts and their bound values back out by position.
 */
#include "startup/MainDbSetup.h"

#include "platform/db/BackendRegistry.h"
#include "platform/db/Connection.h"
#include "platform/db/recording/RecordingSession.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace platform;

namespace {

class NoRoads final : public StartupRoads {
public:
    bool showSetupWindow(const std::optional<DbPreset>&) override { return false; }
    std::unique_ptr<AddinRegistrar> createConnect() override { return nullptr; }
};

// The unattended SQL Server road, with the default-data database beside the program.
class DefaultDataRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Captures a raw pointer rather than the shared_ptr, so the answer stored inside the
        // script does not keep that same script alive.
        script->answer = [recorded = script.get()](const QString& statement) {
            db::ResultTable result;
            // The storage row comes back only when exactly two procedure calls have been recorded;
            // at any other count the same query gets an empty table.
            if (recorded->procedureCalls.size() == 2 &&
                statement.startsWith("Select * from tblSettings where Section = 'Storage'")) {
                result.columns = {{"Id", 3, "tblSettings", "Id"}, {"Value", 129, "tblSettings", "Value"}};
                result.rows = {{1, QStringLiteral("D:\\Docs")}};
            } else if (statement.startsWith("SELECT * FROM \"") && statement.endsWith(" WHERE 1 = 0")) {
                // The new database's tables: those of the default data.
                db::Connection shape;
                shape.open(QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=") + VELODRIX_DEFAULT_DATA);
                // Quotes are stripped before the query runs against the Access file, e.g. SELECT *
                // FROM "tblDossierTypes" WHERE 1 = 0 loses its quotes; only the columns are kept,
                // so each target table is empty but shaped like the default data.
                result.columns = shape.session()->run(QString(statement).replace('"', "")).columns;
            } else if (statement.startsWith("SELECT v.n FROM (SELECT ? AS n, ? AS k0, ? AS k1) v WHERE EXISTS (SELECT 1 "
                                            "FROM \"tblSettings\"")) {
                // The new database's own version row.
                result.columns = {{"n", 3, {}, {}}};
                // One row here means the existence check finds that row, which is why the
                // tblSettings line below reports 1 al aanwezig and only the other settings row is
                // inserted.
                result.rows = {{0}};
            }
            // Every other statement gets an empty result.
            return result;
        };
    }

    // Inserts and existence checks in recorded order; empty when the import never started, as
    // NoImportsNothing requires.
    QStringList importStatements() const
    {
        QStringList found;
        for (const QString& statement : script->statements)
            if (statement.startsWith("INSERT INTO") || statement.startsWith("SELECT v.n"))
                found << statement;
        return found;
    }

    // The values bound to the inserts of a table.
    std::vector<std::vector<QVariant>> inserted(const QString& table) const
    {
        std::vector<std::vector<QVariant>> rows;
        for (qsizetype i = 0; i < script->statements.size(); ++i)
            if (script->statements[i].startsWith("INSERT INTO \"" + table + "\""))
                rows.push_back(script->boundValues.at(static_cast<std::size_t>(i)));
        return rows;
    }

    std::shared_ptr<db::recording::Script> script = std::make_shared<db::recording::Script>();
    // Declared after script because its factory is built from it, and members are initialized in
    // declaration order.
    db::ScopedDriver driver{"SQL Server", db::recording::RecordingSession::factory(script)};
    ui::ScriptedUserInterface scripted;
    // Declared after scripted, so it is destroyed before the object it refers to.
    ui::ScopedUserInterface installed{scripted};
    NoRoads roads;
};

TEST_F(DefaultDataRoadTest, YesImportsTheDefaultDataWithSqlServerStatements)
{
    // The program looks beside itself: here, beside the test program.
    const QString beside = QCoreApplication::applicationDirPath() + "/VelodrixDb.mdb";
    // QFile::copy does not overwrite, so a copy left by an earlier run is removed first.
    QFile::remove(beside);
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, beside));
    // A unique_ptr with a deleter acts as a scope guard: the copy is removed even when an ASSERT
    // below returns early.
    const std::unique_ptr<const QString, void (*)(const QString*)> removeAfter(&beside, [](const QString* path) {
        QFile::remove(*path);
    });
    // Answers are used in the order the questions are asked.
    scripted.queueAnswer(ui::answer::kYes);  // import the default data
    scripted.queueAnswer(ui::answer::kYes);  // skip rows that are present

    const auto outcome = MainDbSetup::Main("provider=sql|dbpath=Db|savepath=D:\\Docs", roads);

    EXPECT_EQ(outcome.exitCode, 0);
    // Exactly the two questions; on failure every recorded message is printed.
    ASSERT_EQ(scripted.calls().size(), 2u) << scripted.messages().join('\n').toStdString();
    EXPECT_EQ(scripted.calls()[0].text, "Wilt u default data importeren?");
    EXPECT_EQ(scripted.calls()[0].title, "Bevestigen import default data");
    EXPECT_EQ(scripted.calls()[0].style, 36);
    EXPECT_EQ(scripted.calls()[1].text,
              "Wilt u controleren op het al aanwezig zijn van records en deze dan overslaan?");

    EXPECT_TRUE(importStatements().contains("INSERT INTO \"tblSettings\" (\"Section\",\"SKey\",\"Value\") VALUES (?,?,?)"));
    // Only one tblSettings insert, because the other settings row was found by the existence
    // check.
    EXPECT_EQ(inserted("tblSettings"), (std::vector<std::vector<QVariant>>{{"DossierSettings", "ImportDocumentsPath", QVariant()}}))
        << "the new database keeps its own version row";
    const auto types = inserted("tblDossierTypes");
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0], (std::vector<QVariant>{"Klant", "Klantdossier", false, 1, QVariant(), QVariant(), QVariant()}));
    const QStringList lines = scripted.statusLines().filter(" gekopieerd, ");
    // One line per table of the default data, sixteen in all.
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], "tblSettings, 1 gekopieerd, 1 al aanwezig.");
    EXPECT_EQ(lines[3], "tblDocument, 0 gekopieerd, 0 al aanwezig.");
}

TEST_F(DefaultDataRoadTest, NoImportsNothing)
{
    // Only one answer is queued: after a no, the second question must not be asked.
    scripted.queueAnswer(ui::answer::kNo);

    const auto outcome = MainDbSetup::Main("provider=sql|dbpath=Db|savepath=D:\\Docs", roads);

    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(scripted.messages(), QStringList{"Wilt u default data importeren?"});
    EXPECT_TRUE(importStatements().isEmpty());
}

TEST_F(DefaultDataRoadTest, AMissingDefaultDataFileIsReported)
{
    // An empty folder, so no default-data file is found there.
    QTemporaryDir emptyFolder;
    db::Connection target;
    target.open("driver={SQL Server};server=;database=Db");

    MainDbSetup::fncImportDefaultData(target, emptyFolder.path());

    EXPECT_EQ(scripted.messages(), QStringList{"De opgegeven database bestaat niet of is niet toegankelijk."});
    EXPECT_EQ(scripted.calls()[0].style, ui::style::kOkOnly);
    EXPECT_TRUE(scripted.calls()[0].title.isEmpty());
    // Nothing reached the recording script: the check stops before any statement is sent.
    EXPECT_TRUE(script->statements.isEmpty());
}


}  // namespace
