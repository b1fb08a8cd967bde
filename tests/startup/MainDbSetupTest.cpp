/*
 * Checks how MainDbSetup::Main reads a "|"-separated line of name=value options and which work it
 * picks: the setup window with or without a preset, add-in registration and unregistration, or an
 * unattended database setup that stores the document folder. RecordingRoads logs each window and
 * registrar call as an event text, and a ScriptedUserInterface collects the messages. Each case
 * then compares the events, the messages and the exit code. The unattended tests use a real local
 * file or a SQL Server recording driver.
 */
#include "startup/MainDbSetup.h"

#include "platform/db/BackendRegistry.h"
#include "platform/db/Connection.h"
#include "platform/db/recording/RecordingSession.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace platform;
using testsupport::Engine;
using testsupport::TestDatabase;

namespace {

// Records what the start-up asked of the windows and the add-in registration.
class RecordingRoads final : public StartupRoads {
public:
    // Event texts are "window", "window:path|type", "register:app" and "unregister:app", in the
    // order the calls happen.
    QStringList events;
    // Returned by showSetupWindow; false reports that no window could be shown.
    bool display = true;

    bool showSetupWindow(const std::optional<DbPreset>& preset) override
    {
        // A preset is logged as its dbPath and type joined by "|".
        events << (preset ? QStringLiteral("window:%1|%2").arg(preset->dbPath, preset->type) : QStringLiteral("window"));
        return display;
    }

    // The registrar writes into this object's events through a reference, so it must not outlive
    // the RecordingRoads that made it.
    std::unique_ptr<AddinRegistrar> createConnect() override
    {
        class Registrar final : public AddinRegistrar {
        public:
            explicit Registrar(QStringList& events) : m_events(events) {}
            void Register(const QString& application) override { m_events << QStringLiteral("register:") + application; }
            void UnRegister(const QString& application) override { m_events << QStringLiteral("unregister:") + application; }

        private:
            QStringList& m_events;
        };
        return std::make_unique<Registrar>(events);
    }
};

struct StartCase {
    QString commandLine;
    QStringList events;
    QStringList messages;
    int exitCode;
};

class CommandLineTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(CommandLineTest, ChoosesTheWorkTheOptionsAskFor)
{
    const StartCase& c = GetParam();
    ui::ScriptedUserInterface scripted;
    const ui::ScopedUserInterface installed(scripted);
    RecordingRoads roads;

    const MainDbSetup::Outcome outcome = MainDbSetup::Main(c.commandLine, roads);

    EXPECT_EQ(roads.events, c.events);
    EXPECT_EQ(scripted.messages(), c.messages);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    // Every message of these cases uses the OK-only style with an empty title.
    for (const auto& call : scripted.calls()) {
        EXPECT_EQ(call.style, ui::style::kOkOnly);
        EXPECT_TRUE(call.title.isEmpty());
    }
}

using E = QStringList;
// Option names ignore case but keep their blanks, so " dbpath" is unknown. Register and "all" both
// give an empty application. Every unregister runs before any register. Database overrides dbpath,
// and a value stops at a second "=", so C:\x=y.mdb gives C:\x. Savepath alone opens the window
// with an empty preset. An empty name, as after a final "|", is unknown. Unknown names exit 2
// before any work, and oracle exits 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        StartCase{"", E{"window"}, E{}, 0}, StartCase{"   ", E{"window"}, E{}, 0},
        StartCase{"\t", E{}, E{"\t is niet bekend"}, 2}, StartCase{" \t register=Word", E{}, E{" \t register is niet bekend"}, 2},
        StartCase{"register", E{"register:"}, E{}, 0}, StartCase{"register=", E{"register:"}, E{}, 0},
        StartCase{"REGISTER=ALL", E{"register:"}, E{}, 0},
        StartCase{"register=Word|unregister=Word", E{"unregister:Word", "register:Word"}, E{}, 0},
        StartCase{"register=Outlook|unregister=all|register=Word",
                  E{"unregister:", "register:Outlook", "register:Word"}, E{}, 0},
        StartCase{"dbpath=a|database=b|provider=msaccess", E{"window:b|msaccess"}, E{}, 0},
        StartCase{"dbpath=C:\\x=y.mdb|provider=msaccess", E{"window:C:\\x|msaccess"}, E{}, 0},
        StartCase{"Provider=MSACCESS|DBPATH= x ", E{"window: x |MSACCESS"}, E{}, 0},
        StartCase{"provider=sql|dbpath=Db", E{"window:Db|sql"}, E{}, 0},
        StartCase{"savepath=y", E{"window:|"}, E{}, 0},
        StartCase{"server=s", E{}, E{}, 0},
        StartCase{"provider=oracle|dbpath=x|savepath=y|register=Word", E{}, E{"Not yet implemented (oracle)"}, 1},
        StartCase{" dbpath=x|register=Word", E{}, E{" dbpath is niet bekend"}, 2},
        StartCase{"register=Word|", E{}, E{" is niet bekend"}, 2},
        StartCase{"register=Word|bogus=1|provider=oracle", E{}, E{"bogus is niet bekend"}, 2}));

TEST(CommandLine, RefusesATextTooLongToSplit)
{
    struct LongCase {
        QString commandLine;
        QString message;
    };
    const QString tooLong = QStringLiteral("De opdrachtregel is te lang.");
    // 32,767 separators make 32,768 options, one more than a 16-bit count holds.
    for (const LongCase& c : {LongCase{QString(32767, u'|'), tooLong},
                              LongCase{QStringLiteral("register=Word") + QString(32767, u'|'), tooLong},
                              LongCase{QStringLiteral("register=") + QString(40000, u'x'), tooLong},
                              LongCase{QString(32766, u'|'), QStringLiteral(" is niet bekend")}}) {
        ui::ScriptedUserInterface scripted;
        const ui::ScopedUserInterface installed(scripted);
        RecordingRoads roads;
        // A refused line reaches no window and no registrar.
        const auto outcome = MainDbSetup::Main(c.commandLine, roads);
        // 32,766 separators still split, and the first empty name is reported as unknown, but with
        // the same exit code.
        EXPECT_EQ(outcome.exitCode, MainDbSetup::kExitBadCommandLine) << c.commandLine.size();
        EXPECT_EQ(scripted.messages(), QStringList{c.message}) << c.commandLine.size();
        EXPECT_TRUE(roads.events.isEmpty());
    }
}

TEST(CommandLine, WithoutADisplayWindowModeSaysSoAndStillDoesTheAddInWork)
{
    const QString noWindow = QStringLiteral(
        "Het instellingenvenster kan niet worden getoond: er is geen beeldscherm (display). "
        "Geef de opties op de opdrachtregel om zonder venster te werken.");
    for (const QString& commandLine : {QStringLiteral("provider=msaccess|dbpath=x.mdb|unregister=Word|register=Word"),
                                       QStringLiteral("")}) {
        ui::ScriptedUserInterface scripted;
        const ui::ScopedUserInterface installed(scripted);
        RecordingRoads roads;
        // No display: showSetupWindow returns false.
        roads.display = false;

        const auto outcome = MainDbSetup::Main(commandLine, roads);

        EXPECT_EQ(outcome.exitCode, MainDbSetup::kExitNoWindow);
        EXPECT_FALSE(outcome.windowOpen);
        EXPECT_EQ(scripted.messages(), QStringList{noWindow});
        // The window is still attempted first with the preset, and the add-in work follows with
        // unregister before register.
        EXPECT_EQ(roads.events, commandLine.isEmpty() ? QStringList{"window"}
                                                      : (QStringList{"window:x.mdb|msaccess", "unregister:Word", "register:Word"}));
    }
}

class UnattendedTest : public ::testing::Test {
protected:
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};
    RecordingRoads roads;
};

TEST_F(UnattendedTest, StoresTheDocumentFolderInALocalDatabaseThatHasTheSchema)
{
    TestDatabase local(Engine::LocalFile);
    {
        // Scoped so the setup connection is closed before Main opens the same file.
        db::Connection setup;
        setup.open(local.connectionString());
        setup.execute("CREATE TABLE tblSettings (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Section TEXT(255), "
                      "SKey TEXT(255), [Value] TEXT(255))");
    }

    const auto outcome = MainDbSetup::Main(
        QStringLiteral("provider=MsAccess|dbpath=%1|savepath=/srv/docs|register=Word").arg(local.path()), roads);

    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();
    // With a dbpath, only the registration is logged and no window opens.
    EXPECT_EQ(roads.events, QStringList{"register:Word"});
    db::Connection check;
    check.open(local.connectionString());
    db::Recordset rows = check.openRecordset("select Section, SKey, [Value] from tblSettings");
    // The saved folder is the single row under Storage and DocumentPath.
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.field("Section").value().toString(), "Storage");
    EXPECT_EQ(rows.field("SKey").value().toString(), "DocumentPath");
    EXPECT_EQ(rows.field("Value").value().toString(), "/srv/docs");
}

TEST_F(UnattendedTest, ReportsADatabaseThatCannotBeOpenedAndStops)
{
    const auto outcome =
        MainDbSetup::Main(QStringLiteral("provider=msaccess|dbpath=/no/such/file.mdb|savepath=/d|register=Word"), roads);

    // A file that cannot be opened stops everything: one message, no registration, exit
    // kExitFailed.
    EXPECT_EQ(outcome.exitCode, MainDbSetup::kExitFailed);
    ASSERT_EQ(scripted.messages().size(), 1);
    EXPECT_TRUE(scripted.messages().front().startsWith("De database kan niet worden geopend"));
    EXPECT_FALSE(scripted.messages().front().contains("Mx72p5n9"));
    EXPECT_TRUE(roads.events.isEmpty());
}

TEST_F(UnattendedTest, DoesNotStoreTheFolderWhenTheSchemaCouldNotBeCreated)
{
    // An empty local file gets the SQL Server statements, which it rejects one by one.
    TestDatabase local(Engine::LocalFile);

    const auto outcome =
        MainDbSetup::Main(QStringLiteral("provider=msaccess|dbpath=%1|savepath=/d").arg(local.path()), roads);

    EXPECT_EQ(outcome.exitCode, MainDbSetup::kExitFailed);
    ASSERT_FALSE(scripted.messages().isEmpty());
    // The folder is not stored when the schema fails, and the last message says so.
    EXPECT_EQ(scripted.messages().back(), "De database is niet volledig aangemaakt; de documentmap is niet opgeslagen.");
    db::Connection check;
    check.open(local.connectionString());
    db::Recordset tables = check.openSchemaTables();
    EXPECT_EQ(tables.recordCount(), 0) << "nothing is stored in a database without the schema";
}

TEST_F(UnattendedTest, BuildsTheSqlServerStringWithAnEmptyServerAndCreatesTheSchema)
{
    auto script = std::make_shared<db::recording::Script>();
    // Once the procedure has added the row, the lookup finds it.
    script->answer = [recorded = script.get()](const QString& statement) {
        db::ResultTable result;
        // The lookup finds the Storage row only after the second procedure call, the one that adds
        // it.
        const bool added = recorded->procedureCalls.size() == 2;
        if (added && statement.startsWith("Select * from tblSettings where Section = 'Storage'")) {
            result.columns = {{"Id", 3, "tblSettings", "Id"}, {"Value", 129, "tblSettings", "Value"}};
            result.rows = {{1, QStringLiteral("D:\\Docs")}};
        }
        return result;
    };
    const db::ScopedDriver driver("SQL Server", db::recording::RecordingSession::factory(script));

    const auto outcome = MainDbSetup::Main(QStringLiteral("provider=SQL|dbpath=Db|savepath=D:\\Docs"), roads);

    EXPECT_EQ(outcome.exitCode, 0) << scripted.messages().join('\n').toStdString();
    // The SQL Server string keeps an empty server because none was given.
    EXPECT_EQ(script->connectionStrings, QStringList{"driver={SQL Server};server=;database=Db"});
    ASSERT_EQ(script->procedureCalls.size(), 2u);
    // The first procedure call writes version 1.0.8, and the second writes the Storage folder.
    EXPECT_EQ(script->procedureCalls[0].parameters[2].value.toString(), "1.0.8");
    EXPECT_EQ(script->procedureCalls[1].parameters[0].value.toString(), "Storage");
    EXPECT_EQ(script->procedureCalls[1].parameters[2].value.toString(), "D:\\Docs");
}

}  // namespace
