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
        script->answer = [recorded = script.get()](const QString& statement) {
            db::ResultTable result;
            if (recorded->procedureCalls.size() == 2 &&
                statement.startsWith("Select * from tblSettings where Section = 'Storage'")) {
                result.columns = {{"Id", 3, "tblSettings", "Id"}, {"Value", 129, "tblSettings", "Value"}};
                result.rows = {{1, QStringLiteral("D:\\Docs")}};
            } else if (statement == "Select Section,sKey from tblSettings WHERE Section = 'Build' AND sKey = 'DbVersion'") {
                result.columns = {{"Section", 129, "tblSettings", "Section"}, {"sKey", 129, "tblSettings", "sKey"}};
                result.rows = {{QStringLiteral("Build"), QStringLiteral("DbVersion")}};
            }
            return result;
        };
    }

    QStringList importStatements() const
    {
        QStringList found;
        for (const QString& statement : script->statements)
            if (statement.startsWith("Insert into") || (statement.startsWith("Select") && statement.contains(" WHERE ")))
                found << statement;
        return found;
    }

    std::shared_ptr<db::recording::Script> script = std::make_shared<db::recording::Script>();
    db::ScopedDriver driver{"SQL Server", db::recording::RecordingSession::factory(script)};
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};
    NoRoads roads;
};

TEST_F(DefaultDataRoadTest, YesImportsTheDefaultDataWithSqlServerStatements)
{
    // The program looks beside itself: here, beside the test program.
    const QString beside = QCoreApplication::applicationDirPath() + "/VelodrixDb.mdb";
    QFile::remove(beside);
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, beside));
    const std::unique_ptr<const QString, void (*)(const QString*)> removeAfter(&beside, [](const QString* path) {
        QFile::remove(*path);
    });
    scripted.queueAnswer(ui::answer::kYes);  // import the default data
    scripted.queueAnswer(ui::answer::kYes);  // skip rows that are present

    const auto outcome = MainDbSetup::Main("provider=sql|dbpath=Db|savepath=D:\\Docs", roads);

    EXPECT_EQ(outcome.exitCode, 0);
    ASSERT_EQ(scripted.calls().size(), 2u) << scripted.messages().join('\n').toStdString();
    EXPECT_EQ(scripted.calls()[0].text, "Wilt u default data importeren?");
    EXPECT_EQ(scripted.calls()[0].title, "Bevestigen import default data");
    EXPECT_EQ(scripted.calls()[0].style, 36);
    EXPECT_EQ(scripted.calls()[1].text,
              "Wilt u controleren op het al aanwezig zijn van records en deze dan overslaan?");

    const QStringList statements = importStatements();
    EXPECT_TRUE(statements.contains("Select Section,sKey from tblSettings WHERE Section = 'DossierSettings' AND "
                                    "sKey = 'ImportDocumentsPath'"));
    EXPECT_TRUE(statements.contains(
        "Insert into tblSettings ([Section],[SKey],[Value]) VALUES('DossierSettings','ImportDocumentsPath',NULL)"));
    EXPECT_FALSE(statements.contains("Insert into tblSettings ([Section],[SKey],[Value]) VALUES('Build','DbVersion','1.0.8')"))
        << "the new database keeps its own version row";
    EXPECT_TRUE(statements.contains("Select TypeId from tblDossierTypes WHERE TypeId = 1"));
    EXPECT_TRUE(statements.contains("Insert into tblDossierTypes ([DossierType],[DossierDescription],[UseMemo],[TypeId],"
                                    "[ShowCabinet],[CreateDossier],[OpenDossier]) VALUES('Klant','Klantdossier',0,1,NULL,"
                                    "NULL,NULL)"));
    const QStringList lines = scripted.statusLines().filter(" gekopieerd, ");
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], "tblSettings, 1 gekopieerd, 1 al aanwezig.");
    EXPECT_EQ(lines[3], "tblDocument, 0 gekopieerd, 0 al aanwezig.");
}

TEST_F(DefaultDataRoadTest, NoImportsNothing)
{
    scripted.queueAnswer(ui::answer::kNo);

    const auto outcome = MainDbSetup::Main("provider=sql|dbpath=Db|savepath=D:\\Docs", roads);

    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(scripted.messages(), QStringList{"Wilt u default data importeren?"});
    EXPECT_TRUE(importStatements().isEmpty());
}

TEST_F(DefaultDataRoadTest, AMissingDefaultDataFileIsReported)
{
    QTemporaryDir emptyFolder;
    db::Connection target;
    target.open("driver={SQL Server};server=;database=Db");

    MainDbSetup::fncImportDefaultData(target, emptyFolder.path());

    EXPECT_EQ(scripted.messages(), QStringList{"De opgegeven database bestaat niet of is niet toegankelijk."});
    EXPECT_EQ(scripted.calls()[0].style, ui::style::kOkOnly);
    EXPECT_TRUE(scripted.calls()[0].title.isEmpty());
    EXPECT_TRUE(script->statements.isEmpty());
}


}  // namespace
