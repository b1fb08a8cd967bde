/*
 * Tests the database setup window end to end. Each fixture redirects the configuration folder and
 * collects message boxes instead of showing them, so registry writes, profile settings and
 * messages can be read back. Controls are found by object name. The tests cover layout and tab
 * order, what Register and Unregister leave in the registry store, how the start option
 * round-trips through the profile, and how fncSetDb opens, replaces or keeps a connection. Opens
 * are either real, against copies of the default-data file, or go to a recording driver that keeps
 * every connection string.
 */
#include "startup/frmDbSetup.h"

#include "platform/db/BackendRegistry.h"
#include "platform/db/recording/RecordingSession.h"
#include "platform/profile/ProfileStore.h"
#include "platform/registry/CurrentUser.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModalDialog.h"
#include "support/QtPrinters.h"
#include "support/ScopedConfigHome.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace platform;
using testsupport::ScopedConfigHome;
using testsupport::WhenModalDialog;

namespace {

// This is the prefix of every Access connection string the window builds. The path follows DBQ=
// directly, so an expected string is this prefix plus the path, and for a preset database a
// password clause after that.
const QString kAccessDriver = QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=");
// This is the registry path template for one add-in. %1 takes the application name, such as Word,
// so expected store contents are written as kAddInKey.arg(name).
const QString kAddInKey = QStringLiteral("Software\\Microsoft\\Office\\%1\\Addins\\VelodrixAddIn.clsConnect");

// Finds a child widget of the given type by object name. When none matches, it records a non-fatal
// failure naming the control and returns nullptr.
template <typename Widget>
Widget* control(frmDbSetup& window, const char* name)
{
    auto* widget = window.findChild<Widget*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Clicks a named push button. A missing button is already reported by control, so the click is
// simply skipped.
void click(frmDbSetup& window, const char* name)
{
    if (QPushButton* button = control<QPushButton>(window, name))
        button->click();
}

// Returns the path of every key in the registry store, in the order readStore gives them. The
// register cases below expect that order to be sorted by path.
QStringList registeredKeys()
{
    QStringList keys;
    for (const registry::RegKey& key : registry::readStore().keys)
        keys << key.path;
    return keys;
}

// A window test: its own configuration folder and scripted message boxes.
class frmDbSetupTest : public ::testing::Test {
protected:
    ScopedConfigHome home;
    ui::ScriptedUserInterface scripted;
    // Installs scripted for the fixture's lifetime. Message boxes the window raises are then
    // collected in scripted.messages(), which the message checks read.
    ui::ScopedUserInterface installed{scripted};
};

// One expected control: its object name, exact Qt class name, visible text, and the object name of
// its parent. An empty frame means the parent is not checked.
struct ControlCase {
    const char* name;
    const char* kind;
    const char* text;
    const char* frame;
};

TEST_F(frmDbSetupTest, ShowsEveryControlWithItsNameKindAndText)
{
    const std::vector<ControlCase> cases{
        {"frmStartOptions", "QGroupBox", "Start options", ""},
        {"optSysTray", "QRadioButton", "Systray", "frmStartOptions"},
        {"optNormal", "QRadioButton", "Normal", "frmStartOptions"},
        {"cmdSetStartOptions", "QPushButton", "Set", "frmStartOptions"},
        {"frmDbSetup", "QGroupBox", "Database setup", ""},
        {"lblCurrent", "QLabel", "Database location", "frmDbSetup"},
        {"txtCurrentLocation", "QLineEdit", "", "frmDbSetup"},
        {"cmdSelectNew", "QPushButton", "Select database", "frmDbSetup"},
        {"lblImageDir", "QLabel", "Images locations", "frmDbSetup"},
        {"txtDir", "QLineEdit", "", "frmDbSetup"},
        {"Command1", "QPushButton", "Select directory", "frmDbSetup"},
        {"lblType", "QLabel", "Type of database", "frmDbSetup"},
        {"cmbType", "QComboBox", "msAccess", "frmDbSetup"},
        {"cmdSetNew", "QPushButton", "Set", "frmDbSetup"},
        {"frmAddIn", "QGroupBox", "Velodrix Add-Inn's", ""},
        {"optAll", "QRadioButton", "All", "frmAddIn"},
        {"optSingles", "QRadioButton", "Singles", "frmAddIn"},
        {"frmSingles", "QGroupBox", "Singles", "frmAddIn"},
        {"chkSingle1", "QCheckBox", "Word", "frmSingles"},
        {"chkSingle2", "QCheckBox", "Excel", "frmSingles"},
        {"chkSingle3", "QCheckBox", "PowerPoint", "frmSingles"},
        {"chkSingle4", "QCheckBox", "Access", "frmSingles"},
        {"chkSingle5", "QCheckBox", "Outlook", "frmSingles"},
        {"chkSingle6", "QCheckBox", "FrontPage", "frmSingles"},
        {"cmdRegister", "QPushButton", "Register", "frmAddIn"},
        {"cmdUnRegister", "QPushButton", "Unregister", "frmAddIn"}};
    frmDbSetup window;
    EXPECT_EQ(window.windowTitle(), "Velodrix Addin setup");

    // For each case the widget must exist and have exactly the named class; a subclass would fail
    // the className comparison.
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* widget = window.findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), c.kind);
        QString text;
        // Text is read according to the kind of widget: a group-box title, a button or check-box
        // caption, label text, or edit contents. A combo box with one entry gives that entry and
        // any other count gives something like "<3 entries>", so cmbType must hold only msAccess.
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            text = box->title();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            text = edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            text = combo->count() == 1 ? combo->itemText(0) : QStringLiteral("<%1 entries>").arg(combo->count());
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        // The three top-level group boxes have an empty frame, so their parents are not checked.
        if (*c.frame) {
            EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromUtf8(c.frame));
        }
    }
}

TEST_F(frmDbSetupTest, TabOrderFollowsTheLayout)
{
    frmDbSetup window;
    QStringList order;
    // The walk starts at the first radio button and follows the focus chain round until it is back
    // at that button. Only widgets that accept Tab focus are kept, which is why labels and frames
    // are missing from the expected list.
    QWidget* widget = control<QRadioButton>(window, "optSysTray");
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget && widget->objectName() != u"optSysTray");

    // cmdSetNew is expected before cmbType, although the combo is listed above the Set button in
    // the control table.
    EXPECT_EQ(order, (QStringList{"optSysTray", "optNormal", "cmdSetStartOptions", "txtCurrentLocation", "cmdSelectNew",
                                  "txtDir", "Command1", "cmdSetNew", "cmbType", "optAll", "optSingles", "chkSingle1",
                                  "chkSingle2", "chkSingle3", "chkSingle4", "chkSingle5", "chkSingle6", "cmdRegister",
                                  "cmdUnRegister"}));
}

// One Register scenario. It holds the name used as the test name, whether optAll is chosen instead
// of optSingles, which boxes are ticked, and the keys expected in the store afterwards.
struct RegisterCase {
    const char* name;
    bool all;
    std::vector<const char*> ticked;
    QStringList keys;
};

class RegisterButtonTest : public frmDbSetupTest, public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(RegisterButtonTest, RegistersWhatTheWindowSays)
{
    frmDbSetup window;
    // The radio is chosen before the boxes are ticked. This lets the All case show that ticks are
    // ignored under optAll: it ticks only Word yet expects all six applications.
    control<QRadioButton>(window, GetParam().all ? "optAll" : "optSingles")->setChecked(true);
    for (const char* box : GetParam().ticked)
        control<QCheckBox>(window, box)->setChecked(true);

    click(window, "cmdRegister");

    // The expected keys follow path order, not tick order. chkSingle5 (Outlook) is ticked before
    // chkSingle1 (Word), yet Word's key is expected first.
    EXPECT_EQ(registeredKeys(), GetParam().keys);
    // A successful register raises no message box. Ticking nothing under Singles writes no key and
    // also raises none.
    EXPECT_TRUE(scripted.messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterButtonTest,
    ::testing::Values(
        RegisterCase{"SinglesWordAndOutlook", false, {"chkSingle5", "chkSingle1"},
                     {kAddInKey.arg("Word"), kAddInKey.arg("Outlook")}},
        RegisterCase{"All", true, {"chkSingle1"},
                     {kAddInKey.arg("Access"), kAddInKey.arg("Excel"), kAddInKey.arg("FrontPage"),
                      kAddInKey.arg("Outlook"), kAddInKey.arg("PowerPoint"), kAddInKey.arg("Word")}},
        RegisterCase{"SinglesNothingTicked", false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(frmDbSetupTest, UnregisterRemovesTheTickedApplicationsOnly)
{
    frmDbSetup window;
    // The window's initial choice registers all six applications, which the four keys left at the
    // end bear out. Unregister then removes only the two ticked boxes, Excel and FrontPage.
    click(window, "cmdRegister");  // all six
    control<QRadioButton>(window, "optSingles")->setChecked(true);
    control<QCheckBox>(window, "chkSingle2")->setChecked(true);
    control<QCheckBox>(window, "chkSingle6")->setChecked(true);

    click(window, "cmdUnRegister");

    EXPECT_EQ(registeredKeys(), (QStringList{kAddInKey.arg("Access"), kAddInKey.arg("Outlook"),
                                             kAddInKey.arg("PowerPoint"), kAddInKey.arg("Word")}));
}

TEST_F(frmDbSetupTest, AnUnusableRegistryStoreIsSaidAndKeptAsItIs)
{
    // A store the window cannot parse is written before the window exists. The test then requires
    // exactly one message naming that file, with the file's bytes untouched, so a failed read must
    // not be followed by a write.
    QDir().mkpath(QFileInfo(home.registryFile()).absolutePath());
    QFile file(home.registryFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a registry file\n");
    file.close();
    frmDbSetup window;

    click(window, "cmdRegister");

    ASSERT_EQ(scripted.messages().size(), 1);
    EXPECT_TRUE(scripted.messages().front().contains(home.registryFile()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "not a registry file\n");
}

// A stored ShowInSysTray value, or no value at all, and the radio button a new window must check
// for it.
struct StartOptionCase {
    std::optional<QString> stored;
    const char* selected;
};

class StartOptionTest : public frmDbSetupTest, public ::testing::WithParamInterface<StartOptionCase> {};

TEST_P(StartOptionTest, ShowsTheStoredStartOption)
{
    if (GetParam().stored)
        profile::saveSetting(QStringLiteral("Velodrix StandAlone"), QStringLiteral("Settings"),
                             QStringLiteral("ShowInSysTray"), *GetParam().stored);
    frmDbSetup window;
    EXPECT_TRUE(control<QRadioButton>(window, GetParam().selected)->isChecked());
}

// 1, 2 and -1 select Systray. 0, no stored value, a word and an empty string all select Normal.
INSTANTIATE_TEST_SUITE_P(Cases, StartOptionTest,
                         ::testing::Values(StartOptionCase{QStringLiteral("1"), "optSysTray"},
                                           StartOptionCase{QStringLiteral("2"), "optSysTray"},
                                           StartOptionCase{QStringLiteral("-1"), "optSysTray"},
                                           StartOptionCase{QStringLiteral("0"), "optNormal"},
                                           StartOptionCase{std::nullopt, "optNormal"},
                                           StartOptionCase{QStringLiteral("ja"), "optNormal"},
                                           StartOptionCase{QStringLiteral(""), "optNormal"}));

TEST_F(frmDbSetupTest, SetStoresTheStartOptionThatANewWindowShows)
{
    for (const char* option : {"optSysTray", "optNormal"}) {
        {
            frmDbSetup window;
            control<QRadioButton>(window, option)->setChecked(true);
            click(window, "cmdSetStartOptions");
        }
        EXPECT_EQ(profile::getSetting("Velodrix StandAlone", "Settings", "ShowInSysTray"),
                  QString::fromLatin1(option) == u"optSysTray" ? "1" : "0");
        frmDbSetup reopened;
        EXPECT_TRUE(control<QRadioButton>(reopened, option)->isChecked());
    }
}

// Stands in for the Access driver and keeps the connection strings it is given.
struct RecordedAccess {
    // The recorded session reports ACCESS as its engine name, so code that asks the session which
    // engine it runs on sees Access.
    RecordedAccess() { script->dbmsName = QStringLiteral("ACCESS"); }
    const QStringList& opened() const { return script->connectionStrings; }

    // The script is shared with the sessions the factory creates, and opened() reads the
    // connection strings collected in it.
    std::shared_ptr<db::recording::Script> script = std::make_shared<db::recording::Script>();
    // Puts the recording factory under the Access driver name, so connection strings starting with
    // kAccessDriver reach the script instead of a real driver.
    db::ScopedDriver driver{QStringLiteral("Microsoft Access Driver (*.mdb)"),
                            db::recording::RecordingSession::factory(script)};
};

// Whether this process holds the file open.
bool heldOpen(const QString& path)
{
    // Canonical paths are compared because each entry under /proc/self/fd is a link to the
    // resolved path of an open descriptor; a relative or linked path would never match. The check
    // only works where /proc exists.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // System is needed so that broken links, which is what descriptors for sockets and pipes look
    // like, are still listed.
    for (const QString& entry : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(descriptors.filePath(entry)) == target)
            return true;
    return false;
}

TEST_F(frmDbSetupTest, SetDbTwiceClosesTheFirstDatabase)
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first.mdb"));
    const QString second = folder.filePath(QStringLiteral("second.mdb"));
    // Both databases are real copies of the default-data file, so each open holds an actual file
    // and the test can see which one is still held.
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, first));
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, second));
    frmDbSetup window;

    window.fncSetDb(first, QStringLiteral("msaccess"));
    // This checks that opening holds the file. Without it, "not held" after the second call would
    // prove nothing.
    ASSERT_TRUE(heldOpen(first));
    window.fncSetDb(second, QStringLiteral("msaccess"));

    EXPECT_FALSE(heldOpen(first)) << "the first database is still open";
    EXPECT_TRUE(heldOpen(second));
    EXPECT_EQ(window.mDbConnection().state(), db::Connection::kStateOpen);
    EXPECT_EQ(control<QLineEdit>(window, "txtCurrentLocation")->text(), second);
}

TEST_F(frmDbSetupTest, SetDbWithAnEmptyPathChangesNothing)
{
    RecordedAccess access;
    frmDbSetup window;
    window.fncSetDb(QStringLiteral("/data/first.mdb"), QStringLiteral("msaccess"));
    control<QLineEdit>(window, "txtDir")->setText(QStringLiteral("/typed"));
    // The snapshot is taken after the first open, so the comparison catches any open that the
    // empty-path call attempts.
    const QStringList before = access.opened();

    // An empty path returns 0 and leaves the connection, the shown location and the typed folder
    // as they were.
    EXPECT_EQ(window.fncSetDb(QString(), QStringLiteral("msaccess")), 0);

    EXPECT_EQ(access.opened(), before);
    EXPECT_EQ(control<QLineEdit>(window, "txtCurrentLocation")->text(), "/data/first.mdb");
    EXPECT_EQ(control<QLineEdit>(window, "txtDir")->text(), "/typed");
    EXPECT_EQ(window.mDbConnection().state(), db::Connection::kStateOpen);
}

TEST_F(frmDbSetupTest, AChosenFileOpensWithoutThePasswordAPresetAccessOneWithIt)
{
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QStringLiteral("Chosen.mdb"));
    // The file is created empty so there is something to select. Opens go to the recording driver,
    // so its contents are never read.
    QFile(chosen).open(QIODevice::WriteOnly);
    RecordedAccess access;
    frmDbSetup window;
    window.fncSetDb(QStringLiteral("/data/preset.mdb"), QStringLiteral("MSACCESS"));
    QString title;
    // Runs when the window's file dialog opens: it records the title, selects the file and
    // accepts, as a user pressing Open would.
    WhenModalDialog<QFileDialog> choose([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        dialog.selectFile(chosen);
        static_cast<QDialog&>(dialog).accept();  // as the Open button does
    });

    click(window, "cmdSelectNew");

    EXPECT_TRUE(choose.seen());
    EXPECT_EQ(title, "Selecteer de database");
    // The first string, for the preset opened with the type in capitals, carries a password
    // clause. The second, for the picked file, has none. Two entries also show that the pick
    // opened exactly once.
    EXPECT_EQ(access.opened(),
              (QStringList{kAccessDriver + "/data/preset.mdb;Password=Mx72p5n9", kAccessDriver + chosen}));
    EXPECT_EQ(control<QLineEdit>(window, "txtCurrentLocation")->text(), chosen);
}

TEST_F(frmDbSetupTest, CancelledPickersChangeNothing)
{
    RecordedAccess access;
    frmDbSetup window;
    window.fncSetDb(QStringLiteral("/data/first.mdb"), QStringLiteral("msaccess"));
    control<QLineEdit>(window, "txtDir")->setText(QStringLiteral("/typed"));
    const QStringList before = access.opened();

    // Each handler is created just before the click it answers, so one cancels the database picker
    // and the other the folder picker.
    WhenModalDialog<QFileDialog> cancelFile([](QFileDialog& dialog) { dialog.reject(); });
    click(window, "cmdSelectNew");
    WhenModalDialog<QFileDialog> cancelFolder([](QFileDialog& dialog) { dialog.reject(); });
    click(window, "Command1");

    // seen() confirms that both pickers really opened. The unchanged values below therefore come
    // from the cancels, not from a button that showed nothing.
    EXPECT_TRUE(cancelFile.seen() && cancelFolder.seen());
    EXPECT_EQ(access.opened(), before);
    EXPECT_EQ(control<QLineEdit>(window, "txtCurrentLocation")->text(), "/data/first.mdb");
    EXPECT_EQ(control<QLineEdit>(window, "txtDir")->text(), "/typed");
}

TEST_F(frmDbSetupTest, ADatabaseThatCannotBeOpenedIsSaidAndThePreviousOneStays)
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("Velodrix.mdb"));
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, database));
    frmDbSetup window;
    window.fncSetDb(database, QStringLiteral("msaccess"));

    // Opening a file that does not exist fails. The earlier database must stay open and stay
    // shown.
    window.fncSetDb(folder.filePath(QStringLiteral("missing.mdb")), QStringLiteral("msaccess"));

    ASSERT_EQ(scripted.messages().size(), 1);
    EXPECT_TRUE(scripted.messages().front().contains(folder.filePath(QStringLiteral("missing.mdb"))));
    // The message names the path that failed but must not contain the password clause of the
    // connection string.
    EXPECT_FALSE(scripted.messages().front().contains(QStringLiteral("Mx72p5n9")));
    EXPECT_EQ(control<QLineEdit>(window, "txtCurrentLocation")->text(), database);
    EXPECT_EQ(window.mDbConnection().state(), db::Connection::kStateOpen);
    // A real query shows the earlier connection still works and is not merely reported open. The
    // default data holds one settings row.
    EXPECT_EQ(window.mDbConnection().openRecordset(QStringLiteral("select count(*) as n from tblSettings")).recordCount(), 1);
}

TEST_F(frmDbSetupTest, TheChosenFolderIsStoredInTheDatabaseBySet)
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("Velodrix.mdb"));
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, database));
    const QString documents = folder.filePath(QStringLiteral("Documenten"));
    QDir().mkpath(documents);
    frmDbSetup window;
    window.fncSetDb(database, QStringLiteral("msaccess"));
    EXPECT_EQ(control<QLineEdit>(window, "txtDir")->text(), "") << "the default data has no document folder";

    WhenModalDialog<QFileDialog> choose([&](QFileDialog& dialog) {
        // The folder picker is answered the same way as a file picker, by selecting the directory
        // and accepting.
        dialog.selectFile(documents);
        static_cast<QDialog&>(dialog).accept();  // as the Open button does
    });
    click(window, "Command1");
    EXPECT_EQ(control<QLineEdit>(window, "txtDir")->text(), documents);
    // Set writes the folder to tblSettings under section Storage and key DocumentPath, and a
    // separate connection then reads it back.
    click(window, "cmdSetNew");

    EXPECT_TRUE(scripted.messages().isEmpty());
    db::Connection check;
    check.open(kAccessDriver + database);
    db::Recordset rows = check.openRecordset(
        QStringLiteral("select [Value] from tblSettings where Section = 'Storage' and SKey = 'DocumentPath'"));
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.field(QStringLiteral("Value")).value().toString(), documents);
    // A new window on the same database shows the stored folder.
    frmDbSetup reopened;
    // Even with an empty type string, the reopened window loads the stored folder into txtDir.
    reopened.fncSetDb(database, QString());
    EXPECT_EQ(control<QLineEdit>(reopened, "txtDir")->text(), documents);
}

}  // namespace
