/*
 * Tests the frmImport window and the console import, which run the same table copy. Each test gets
 * a writable copy of the default data as source and a local target file with the import tables and
 * one version row. A scripted interface answers the start question. runWindow gives the window
 * both connections and shows it modally. A zero timer queued before exec waits for cmdClose to
 * become enabled and clicks it, so each window test goes on only after the run has ended. Result
 * lines are read back from lstOutput and checked against source row counts.
 */
#include "import/frmImport.h"

#include "import/ConsoleImport.h"
#include "import/ImportFixtures.h"
#include "import/ImportTableList.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "platform/ui/ConsoleUserInterface.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "settings/clsSettings.h"
#include "settings/clsTranslate.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>

using namespace platform;
using namespace importtest;

namespace {

// The start question and its title as the window shows them without a translation; box calls and
// console lines are matched against them.
const QString kQuestion = "Wilt u controleren op het al aanwezig zijn van records en deze dan overslaan?";
const QString kQuestionTitle = "Bevestigen starten import";

// The default data as source and a local target with the same tables and a version row.
class ImportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString sourcePath = folder.filePath("VelodrixDb.mdb");
        ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, sourcePath));
        QFile(sourcePath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        source.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + sourcePath);
        const QString targetPath = folder.filePath("target.mdb");
        db::localfile::createEmptyDatabaseFile(targetPath);
        target.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + targetPath);
        createAccessTables(target);
        clsSettings settings;
        settings.setDbConnection(&target);
        settings.SetSetting("Build", "DbVersion", "1.0.8");
    }

    // Shows the window as its owner does and waits until the run has ended.
    void runWindow(frmImport& window)
    {
        window.SourceDb = &source;
        window.TargetDb = &target;
        auto* close = window.findChild<QPushButton*>("cmdClose");
        // The lambda runs once exec has started the window's event loop. qWaitFor keeps events
        // flowing, so the import goes on while it waits, for at most 20 seconds.
        QTimer::singleShot(0, &window, [&] {
            EXPECT_TRUE(QTest::qWaitFor([&] { return close->isEnabled(); }, 20000));
            close->click();
        });
        window.exec();
    }

    // Returns the output list's texts in order, one per result line.
    QStringList listLines(frmImport& window)
    {
        QStringList lines;
        auto* list = window.findChild<QListWidget*>("lstOutput");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }

    long sourceRows(const QString& table) { return countRows(source, table); }

    QTemporaryDir folder;
    db::Connection source;
    db::Connection target;
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};
};

// A new window, before any event has run, shows the design-time state: a disabled Sluiten button,
// an empty list, no title, and a start timer running at 100 ms.
TEST_F(ImportWindowTest, HasTheControlsInTheirDesignTimeStates)
{
    frmImport window;
    auto* close = window.findChild<QPushButton*>("cmdClose");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Sluiten");
    EXPECT_FALSE(close->isEnabled());
    ASSERT_NE(window.findChild<QLabel*>("lblText"), nullptr);
    ASSERT_NE(window.findChild<QListWidget*>("lstOutput"), nullptr);
    EXPECT_EQ(window.findChild<QListWidget*>("lstOutput")->count(), 0);
    ASSERT_NE(window.findChild<QProgressBar*>("prgBar"), nullptr);
    auto* timer = window.findChild<QTimer*>("tmrStartImport");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
    EXPECT_TRUE(window.windowTitle().isEmpty());
}

// Cancel at the start question ends the run. The question was asked exactly once, with Yes, No and
// Cancel. Nothing is listed, the status label stays empty, no row is copied, and the start timer
// has stopped, so the question is not asked again.
TEST_F(ImportWindowTest, CancelImportsNothingAndOnlyEnablesClose)
{
    scripted.queueAnswer(ui::answer::kCancel);
    frmImport window;
    runWindow(window);

    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].text, kQuestion);
    EXPECT_EQ(scripted.calls()[0].title, kQuestionTitle);
    EXPECT_EQ(scripted.calls()[0].style, ui::style::kYesNoCancel | ui::style::kQuestion);
    EXPECT_TRUE(listLines(window).isEmpty());
    EXPECT_TRUE(window.findChild<QLabel*>("lblText")->text().isEmpty());
    EXPECT_EQ(countRows(target, "tblDossierTypes"), 0);
    EXPECT_FALSE(window.findChild<QTimer*>("tmrStartImport")->isActive());
}

// Three windows in turn on the same target. Each No answer copies every row, and the final Yes
// finds all of them present. Index 11 is the tblDossierTypes line. With five type rows in the
// source the target ends with 2 × 5 = 10.
TEST_F(ImportWindowTest, NoCopiesEveryRowAndYesSkipsWhatIsPresent)
{
    for (int answer : {ui::answer::kNo, ui::answer::kNo, ui::answer::kYes}) {
        scripted.queueAnswer(answer);
        frmImport window;
        runWindow(window);
        const QStringList lines = listLines(window);
        ASSERT_EQ(lines.size(), 16);
        const QString types = QStringLiteral("tblDossierTypes, %1 gekopieerd, %2 al aanwezig.");
        const long rows = sourceRows("tblDossierTypes");
        EXPECT_EQ(lines[11], answer == ui::answer::kNo ? types.arg(rows).arg(0) : types.arg(0).arg(rows));
        EXPECT_EQ(window.findChild<QLabel*>("lblText")->text(), "Importeren gereed.");
    }
    EXPECT_EQ(countRows(target, "tblDossierTypes"), 2 * sourceRows("tblDossierTypes"));
    EXPECT_EQ(countRows(target, "tblTreeItem"), 2 * sourceRows("tblTreeItem"));
}

// The translations go into the target with the Dutch text as key and the English text in the UK
// column. The chosen language is the one whose texts the expectations read back. $%$ marks the
// places where a template takes its values, so the status and result lines are translated with
// their numbers filled in.
TEST_F(ImportWindowTest, TranslatesCaptionsAndTextsThroughTheService)
{
    target.execute("CREATE TABLE tblTranslations (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, strKey TEXT(255), "
                   "NL TEXT(255), UK TEXT(255), GE TEXT(255), FR TEXT(255))");
    for (const auto& [dutch, english] : std::initializer_list<std::pair<QString, QString>>{
             {"Sluiten", "Close"},
             {kQuestion, "Skip rows that are present?"},
             {kQuestionTitle, "Confirm import"},
             {"Importeren gereed.", "Import done."},
             {"$%$, $%$ gekopieerd, $%$ al aanwezig.", "$%$, $%$ copied, $%$ present."},
             {"Bezig met importeren van tabel '$%$'.", "Importing '$%$'."},
             {"Bezig met importeren van tabel '$%$'. ($%$ van $%$)", "Importing '$%$'. ($%$ of $%$)"}}) {
        // Single quotes in the texts, as in the status templates, are doubled for the SQL literal.
        const QString key = QString(dutch).replace("'", "''");
        target.execute("insert into tblTranslations (strKey, NL, UK) values ('" + key + "', '" + key + "', '" +
                       QString(english).replace("'", "''") + "')");
    }
    clsTranslate translate;
    translate.setDbConnection(&target);
    translate.setLanguage(2);
    translate.fncFillTranslationTable();

    scripted.queueAnswer(ui::answer::kYes);
    frmImport window;
    // setTranslate translates the window's child captions at once, before any run. Of the two
    // extra labels, the one named with the list prefix keeps its text and the lbl one is
    // translated.
    auto* skipped = new QLabel("Sluiten", &window);
    skipped->setObjectName("LSTextra");  // the prefix test ignores case
    auto* translated = new QLabel("Sluiten", &window);
    translated->setObjectName("lblExtra");
    window.setTranslate(&translate);
    EXPECT_EQ(window.Translate(), &translate);
    EXPECT_EQ(window.findChild<QPushButton*>("cmdClose")->text(), "Close");
    EXPECT_EQ(translated->text(), "Close");
    EXPECT_EQ(skipped->text(), "Sluiten");

    runWindow(window);
    // Guards the index into calls below.
    ASSERT_FALSE(scripted.calls().empty());
    EXPECT_EQ(scripted.calls()[0].text, "Skip rows that are present?");
    EXPECT_EQ(scripted.calls()[0].title, "Confirm import");
    const QStringList lines = listLines(window);
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[15], QStringLiteral("tblTreeItem, %1 copied, 0 present.").arg(sourceRows("tblTreeItem")));
    EXPECT_EQ(window.findChild<QLabel*>("lblText")->text(), "Import done.");
}

// The console interface prints each box as "title: text". Its input function returns no input, so
// Yes is taken and the note about it ends up on its own line or at the end of the question line.
// fncRunImport then prints a status and a result line for each table and a closing line, which the
// test takes from the end of the output.
TEST_F(ImportWindowTest, RunsOnTheConsoleWithoutADisplay)
{
    QString output;
    QTextStream stream(&output);
    ui::ConsoleUserInterface console(stream, [] { return std::optional<QString>(); });
    const ui::ScopedUserInterface onConsole(console);

    fncRunImport(source, target);

    const QStringList lines = output.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], kQuestionTitle + ": " + kQuestion);
    EXPECT_TRUE(lines[1].endsWith("(geen invoer mogelijk: Ja gekozen)") || lines[2] == "(geen invoer mogelijk: Ja gekozen)")
        << output.toStdString();
    QStringList expected;
    for (const ImportTableEntry& entry : kImportTables) {
        const QString table = QString::fromUtf16(entry.table);
        // The version row is the one tblSettings row already in the target, so it moves from the
        // copied count to the present count.
        const long present = table == "tblSettings" ? 1 : 0;
        expected << "Bezig met importeren van tabel '" + table + "'."
                 << QStringLiteral("%1, %2 gekopieerd, %3 al aanwezig.").arg(table).arg(sourceRows(table) - present).arg(present);
    }
    expected << "Importeren gereed.";
    EXPECT_EQ(lines.mid(lines.size() - expected.size()), expected) << output.toStdString();
    EXPECT_EQ(countRows(target, "tblDossierTabs"), sourceRows("tblDossierTabs"));
}

}  // namespace

namespace {

// Tells, at each "Error" box, whether another program could write the target
// file at that moment.
class LockProbingInterface final : public ui::ScriptedUserInterface {
public:
    QString path;
    std::vector<bool> writableAtBox;

    // At each box whose text is Error, a second connection to the target file tries to take a
    // write lock at once with BEGIN IMMEDIATE. SQLITE_OK means no other connection held a write
    // lock while the box was up. The result is recorded before the scripted answer is returned.
    int msgBox(const QString& text, int style, const QString& title) override
    {
        if (text == "Error") {
            sqlite3* other = nullptr;
            sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
            writableAtBox.push_back(sqlite3_exec(other, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr) ==
                                    SQLITE_OK);
            // The probe connection is closed each time, so it holds nothing while the import goes
            // on.
            sqlite3_close_v2(other);
        }
        return ScriptedUserInterface::msgBox(text, style, title);
    }
};

// The trigger aborts every insert of a TypeId 2 row into tblDossierTypes. The result line then
// shows one failure, the other rows stay, exactly one Error box appears, and the target was free
// for writing while it was shown.
TEST_F(ImportWindowTest, ARefusedRowGetsTheErrorBoxOnceTheTargetIsFree)
{
    // The target refuses one binder type.
    target.session()->runBound("CREATE TRIGGER refuseType BEFORE INSERT ON tblDossierTypes WHEN NEW.TypeId = 2 "
                               "BEGIN SELECT RAISE(ABORT, 'type 2 is refused'); END",
                               {});
    LockProbingInterface probing;
    probing.path = folder.filePath("target.mdb");
    // This interface takes over from the fixture's scripted one for the rest of the test, so the
    // No answer is queued on it.
    const ui::ScopedUserInterface installedProbe(probing);
    probing.queueAnswer(ui::answer::kNo);
    frmImport window;
    runWindow(window);

    const long rows = sourceRows("tblDossierTypes");
    EXPECT_EQ(listLines(window)[11], QString("tblDossierTypes, %1 gekopieerd, 0 al aanwezig, 1 mislukt.").arg(rows - 1));
    EXPECT_EQ(countRows(target, "tblDossierTypes"), rows - 1);
    const auto errors = std::count_if(probing.calls().begin(), probing.calls().end(),
                                      [](const auto& call) { return call.text == "Error"; });
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(probing.writableAtBox, std::vector<bool>{true}) << "no box waits while the target is locked";
}

}  // namespace
