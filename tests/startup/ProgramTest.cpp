/*
 * End-to-end tests that start the built program (VELODRIX_PROGRAM) as a child process. They check
 * its exit code, its console output, the database it writes and the per-user registry store it
 * leaves behind. Most runs remove every display variable, so the program must take its console
 * path. XServer and WithDisplayTest start a private Xvfb for the cases that need a real display,
 * and skip those tests when it is missing. Database tests work on a copy of VELODRIX_DEFAULT_DATA
 * in a temporary folder. Registry tests give the child the XDG_CONFIG_HOME of a ScopedConfigHome
 * and then inspect the store with readStore().
 */
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/registry/CurrentUser.h"
#include "support/ScopedConfigHome.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

// What one child run left behind: its exit code and its decoded standard error and standard
// output.
struct ProgramRun {
    int exitCode;
    QString errorOutput;
    QString output;
};

// The program as a user starts it on a machine without a display; `prefix`
// runs it through another program first (as another user, say).
ProgramRun runWithoutDisplay(const QString& commandLine, const QMap<QString, QString>& variables = {},
                             const QStringList& prefix = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // XDG_RUNTIME_DIR is removed along with the display variables, so none of them leaks in from
    // the machine running the tests.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    // Caller variables are inserted after the removal, so a caller can set any of them again.
    for (auto it = variables.begin(); it != variables.end(); ++it)
        environment.insert(it.key(), it.value());
    QProcess program;
    program.setProcessEnvironment(environment);
    // Standard input is the null device, so a program that waits for input gets end-of-file
    // instead of hanging the test.
    program.setStandardInputFile(QProcess::nullDevice());
    QStringList arguments = prefix;
    // The whole command line goes over as a single argument. With an empty prefix, takeFirst makes
    // the program itself the executable. With a prefix such as setpriv, the prefix's first word
    // runs and the program path and command line become its arguments.
    arguments << QStringLiteral(VELODRIX_PROGRAM) << commandLine;
    program.start(arguments.takeFirst(), arguments);
    // The wait gives up after 60 s, and whatever the process has written by then is read as it
    // stands.
    program.waitForFinished(60000);
    // Unlike runProgram, the exit status is not checked, so exitCode() is taken as reported even
    // after a crash.
    return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardError()),
            QString::fromLocal8Bit(program.readAllStandardOutput())};
}

// No display unless the settings ("NAME=value") give one.
QProcessEnvironment programEnvironment(const QStringList& environmentSettings)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    // The name is the text before the first '=' and the value is everything after it, so "A=b=c"
    // sets A to "b=c".
    for (const QString& setting : environmentSettings)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    return environment;
}

// The program started with the arguments as a shell hands them over.
ProgramRun runProgram(const QStringList& arguments, const QStringList& environmentSettings = {})
{
    QProcess program;
    program.setProcessEnvironment(programEnvironment(environmentSettings));
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(QStringLiteral(VELODRIX_PROGRAM), arguments);
    program.waitForFinished(60000);
    // A crash or kill maps to -1, so an abnormal end can never pass for a successful exit code of
    // 0.
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromLocal8Bit(program.readAllStandardError()),
            QString::fromLocal8Bit(program.readAllStandardOutput())};
}

// %1 is filled with the text given to register=, so "Word -reverse" produces a key whose
// application part is "Word -reverse".
const QString kAddInKey = QStringLiteral("Software\\Microsoft\\Office\\%1\\Addins\\VelodrixAddIn.clsConnect");

QStringList registeredKeys()
{
    QStringList keys;
    // Paths come out in store order, and the tests compare them with exact lists, so that order
    // matters.
    for (const platform::registry::RegKey& key : platform::registry::readStore().keys)
        keys << key.path;
    return keys;
}

QString storedDocumentPath(const QString& database)
{
    platform::db::Connection db;
    // The path goes inside braces with each '}' doubled, so "b}c.mdb" stays one DBQ value instead
    // of ending at the brace.
    db.open("driver={Microsoft Access Driver (*.mdb)};DBQ={" + QString(database).replace("}", "}}") + "}");
    platform::db::Recordset row =
        db.openRecordset("select [Value] from tblSettings where Section = 'Storage' and SKey = 'DocumentPath'");
    // Returns an empty string when the settings table has no such row.
    return row.eof() ? QString() : row.field("Value").value().toString();
}

QByteArray checksum(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, so two missing files compare equal.
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

struct ProgramCase {
    QString commandLine;
    QString message;
};

// Each case is one command line the program must reject, together with a piece of the message it
// must print on standard error.
class ProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, ReportsOnTheConsoleAndExitsWithAFailure)
{
    const ProgramRun run = runWithoutDisplay(GetParam().commandLine);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errorOutput.contains(GetParam().message)) << run.errorOutput.toStdString();
    EXPECT_FALSE(run.errorOutput.contains("Mx72p5n9"));
}

// The cases cover an unknown option, a provider with no implementation, and a database file that
// does not exist.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramTest,
                         ::testing::Values(ProgramCase{"bogus=1", "bogus is niet bekend"},
                                           ProgramCase{"provider=oracle|dbpath=x|savepath=y",
                                                       "Not yet implemented (oracle)"},
                                           ProgramCase{"provider=msaccess|dbpath=/no/such/file.mdb|savepath=/tmp/d",
                                                       "De database kan niet worden geopend"}));

TEST(Program, RecordsTheDocumentFolderInACopyOfTheDefaultData)
{
    QTemporaryDir folder;
    const QString database = folder.filePath("Velodrix.mdb");
    // Working on a copy keeps VELODRIX_DEFAULT_DATA itself unchanged.
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, database));

    const ProgramRun run = runWithoutDisplay("provider=msaccess|dbpath=" + database + "|savepath=/srv/Documenten");

    EXPECT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();
    // Only the program's own lines: no notices of the toolkit (such as
    // "XDG_RUNTIME_DIR not set") on a clean run.
    for (const QString& line : run.errorOutput.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith(QStringLiteral("Controle database: "))) << line.toStdString();
    platform::db::Connection db;
    db.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + database);
    platform::db::Recordset row =
        db.openRecordset("select [Value] from tblSettings where Section = 'Storage' and SKey = 'DocumentPath'");
    // Exactly one row: a second run on the same file must not pile up duplicates.
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.field("Value").value().toString(), "/srv/Documenten");
}

// A path is the file it names, whatever characters it holds; a missing file
// is reported even when a file named like a piece of the path exists.
TEST(Program, OpensExactlyTheFileThePathNames)
{
    QTemporaryDir folder;
    // The decoy "b" is the part of "b}c.mdb" before the brace, so a path cut at '}' would open the
    // decoy instead of the real file.
    const QString decoy = folder.filePath("b");
    const QString database = folder.filePath("b}c.mdb");
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, decoy));
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, database));
    const QByteArray decoyBefore = checksum(decoy);

    const ProgramRun stored = runWithoutDisplay("provider=msaccess|dbpath=" + database + "|savepath=/x");
    EXPECT_EQ(stored.exitCode, 0) << stored.errorOutput.toStdString();
    EXPECT_EQ(storedDocumentPath(database), "/x");

    // Once the real file is deleted, the program must report that full name as missing and must
    // not fall back to the decoy, whose checksum has to stay the same.
    ASSERT_TRUE(QFile::remove(database));
    const ProgramRun missing = runWithoutDisplay("provider=msaccess|dbpath=" + database + "|savepath=/x");
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.errorOutput.contains("Could not find file '" + database + "'")) << missing.errorOutput.toStdString();
    EXPECT_EQ(checksum(decoy), decoyBefore) << "the file named by a piece of the path was written";
}

// No road prints the database password, whatever the path or name holds.
TEST(Program, NeverPrintsThePassword)
{
    QTemporaryDir folder;
    const QString secret = QStringLiteral("Zq9-distinctive-Secret");
    QFile(folder.filePath("empty.mdb")).open(QIODevice::WriteOnly);
    const QString copy = folder.filePath("copy.mdb");
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, copy));
    // The lines cover unbalanced braces, a path that carries its own PassWord= pair, an empty
    // file, a valid copy with and without savepath, a server name holding a newline, and a host
    // that cannot be resolved.
    for (const QString& commandLine : QStringList{
             "provider=msaccess|dbpath= {x|savepath=/x", "provider=msaccess|dbpath={x|savepath=/x",
          "provider=msaccess|dbpath=x}|savepath=/x", "provider=msaccess|dbpath=a;PassWord=b|savepath=/x",
          "provider=msaccess|dbpath=" + folder.filePath("empty.mdb") + "|savepath=/x",
          "provider=msaccess|dbpath=" + copy + "|savepath=/x", "provider=msaccess|dbpath=" + copy,
          QString("provider=sql|server={127.0.0.1\n;}|database=Db|savepath=/x"),
          QString("provider=sql|server=nohost.invalid|database=Db|savepath=/x")}) {
        // The password reaches the program only through VELODRIX_DB_PASSWORD, and neither output
        // stream may echo it.
        const ProgramRun run = runWithoutDisplay(commandLine, {{"VELODRIX_DB_PASSWORD", secret}});
        EXPECT_FALSE(run.errorOutput.contains(secret)) << commandLine.toStdString() << run.errorOutput.toStdString();
        EXPECT_FALSE(run.output.contains(secret)) << commandLine.toStdString();
    }
}

TEST(Program, RefusesAServerNameThatCouldChangeTheConnection)
{
    // The server name holds braces, a newline and a semicolon; the program must refuse it with
    // exit code 1 before any connection is made.
    const ProgramRun run = runWithoutDisplay("provider=sql|server={127.0.0.1\n;}|database=Db|savepath=/x");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errorOutput.contains("mag geen")) << run.errorOutput.toStdString();
}

// The default data as an installed program has it: in a folder its user cannot
// write to. It opens and is read; the write the run needs is refused clearly
// and the file stays as it was.
TEST(Program, ReadsADatabaseInAReadOnlyFolder)
{
    QTemporaryDir folder;
    QTemporaryDir home;
    const QString database = folder.filePath("VelodrixDb.mdb");
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, database));
    // The file is read-only and its folder is read-and-enter only, so nothing beside the database
    // can be created either.
    QFile::setPermissions(database, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                             QFile::ReadOther | QFile::ExeOther);
    // This flag value sets every read, write and execute permission on the config home, so a
    // different user can still use it.
    QFile::setPermissions(home.path(), QFile::Permissions(0x7777));
    const QByteArray before = checksum(database);

    // As root every file is writable: the run goes to another user.
    const QStringList asAnotherUser =
        geteuid() == 0 ? QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"} : QStringList{};
    const ProgramRun run = runWithoutDisplay("provider=msaccess|dbpath=" + database + "|savepath=/x",
                                             {{"XDG_CONFIG_HOME", home.path()}, {"HOME", home.path()}}, asAnotherUser);
    EXPECT_EQ(run.exitCode, 1) << run.errorOutput.toStdString();
    EXPECT_TRUE(run.errorOutput.contains("De documentmap kon niet worden opgeslagen in de database."))
        << run.errorOutput.toStdString();
    EXPECT_FALSE(run.errorOutput.contains("kan niet worden geopend")) << "the database must open";
    EXPECT_EQ(checksum(database), before);
    // The folder must hold only the database afterwards, with no extra file created beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"VelodrixDb.mdb"});
    // Write access is given back so QTemporaryDir can delete the folder.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Every way of having no display ends in the console, never in an abort.
class NoDisplayTest : public ::testing::TestWithParam<QStringList> {};

TEST_P(NoDisplayTest, RegistersFromTheCommandLineWithFreshValues)
{
    testsupport::ScopedConfigHome home;
    {
        // Word was registered before and its LoadBehavior changed since.
        platform::registry::CurrentUserEdit edit;
        // Both keys exist before the run; Word's LoadBehavior is changed to 2 so the test can tell
        // whether it is rewritten.
        for (const char* application : {"Word", "Excel"})
            edit.createKey(kAddInKey.arg(QLatin1String(application)));
        edit.setValue(kAddInKey.arg("Word"), "LoadBehavior", quint32(2));
        edit.commit();
    }

    // The environment settings come first and XDG_CONFIG_HOME last, so the run always uses this
    // test's store.
    const ProgramRun run = runProgram({"register=Word|unregister=all"}, GetParam() + QStringList{"XDG_CONFIG_HOME=" + home.path()});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errorOutput, "") << "a clean run prints nothing";
    // Afterwards only the Word key remains; the Excel key is gone.
    EXPECT_EQ(registeredKeys(), QStringList{kAddInKey.arg("Word")});
    const platform::registry::Hive hive = platform::registry::readStore();
    const auto& values = hive.find(kAddInKey.arg("Word"))->values;
    // The check relies on the order of the values: the third is LoadBehavior, now 3 instead of the
    // seeded 2.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[2].name, "LoadBehavior");
    EXPECT_EQ(values[2].data, platform::registry::RegData(quint32(3)));
}

// The cases are: no display variables, a display with no server behind it, the xcb platform with
// and without such a display, and the offscreen platform.
INSTANTIATE_TEST_SUITE_P(Environments, NoDisplayTest,
                         ::testing::Values(QStringList{}, QStringList{"DISPLAY=:99"}, QStringList{"QT_QPA_PLATFORM=xcb"},
                                           QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:99"},
                                           QStringList{"QT_QPA_PLATFORM=offscreen"}));

TEST(Program, WindowModeWithoutADisplaySaysSoDoesTheAddInWorkAndFails)
{
    testsupport::ScopedConfigHome home;

    const ProgramRun run = runProgram({"provider=msaccess|dbpath=x.mdb|register=Outlook"},
                                      {"XDG_CONFIG_HOME=" + home.path(), "DISPLAY=:99"});

    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.errorOutput,
              "VelodrixDbSetup: Het instellingenvenster kan niet worden getoond: er is geen beeldscherm (display). "
              "Geef de opties op de opdrachtregel om zonder venster te werken.\n");
    // Even though window mode fails for lack of a display, the add-in registration has already
    // been done.
    EXPECT_EQ(registeredKeys(), QStringList{kAddInKey.arg("Outlook")});
}

// The arguments are the program's, also those that look like the toolkit's
// own options: they are joined into the command line as passed.
TEST(Program, TakesArgumentsThatLookLikeToolkitOptions)
{
    testsupport::ScopedConfigHome home;
    const QStringList environment{"XDG_CONFIG_HOME=" + home.path(), "QT_QPA_PLATFORM=offscreen"};

    // The arguments are joined with spaces into one command line, so "-reverse" ends up in
    // register's value as "Word -reverse".
    EXPECT_EQ(runProgram({"register=Word", "-reverse"}, environment).exitCode, 0);
    EXPECT_EQ(runProgram({"register=Excel", "-style", "Fusion"}, environment).exitCode, 0);
    // With "-reverse" first, the option name becomes "-reverse register", which is unknown, so the
    // run exits with 2.
    const ProgramRun refused = runProgram({"-reverse", "register=Word"}, environment);

    // The refused run added no key of its own.
    EXPECT_EQ(registeredKeys(), (QStringList{kAddInKey.arg("Word -reverse"), kAddInKey.arg("Excel -style Fusion")}));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.errorOutput, "VelodrixDbSetup: -reverse register is niet bekend\n");
}

TEST(Program, AnInvalidRegistryFileIsReportedKeptAndFailsTheRun)
{
    testsupport::ScopedConfigHome home;
    QDir().mkpath(home.path() + "/Velodrix");
    QFile file(home.registryFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[HKEY_CURRENT_USER\\Software\\Mine]\n");
    file.close();

    const ProgramRun run = runProgram({"unregister=all|register=Word"}, {"XDG_CONFIG_HOME=" + home.path()});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errorOutput.contains(home.registryFile() + " is geen geldig .reg-bestand (regel 1"))
        << run.errorOutput.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[HKEY_CURRENT_USER\\Software\\Mine]\n");
}

TEST(Program, ACommandLineOfTabsIsNotEmpty)
{
    // Tabs are not treated as blank, so "\t\t" is reported as an unknown option with exit code 2.
    const ProgramRun run = runWithoutDisplay("\t\t");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errorOutput, "VelodrixDbSetup: \t\t is niet bekend\n");
}

// A private X server for the tests that need a real display.
class XServer {
public:
    XServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        // Without Xvfb, m_display stays empty and WithDisplayTest skips.
        if (xvfb.isEmpty())
            return;
        // -displayfd 1: the server picks a free display and writes its number to standard output.
        m_server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        // The wait for the display number is up to 20 s; if no number arrives, m_display stays
        // empty.
        if (m_server.waitForStarted() && m_server.waitForReadyRead(20000))
            m_display = u':' + QString::fromLatin1(m_server.readLine()).trimmed();
    }
    ~XServer()
    {
        // The server is stopped, with up to 5 s for it to exit.
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    const QString& display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

// Each test gets its own Xvfb and its own config home, created with the fixture and removed with
// it.
class WithDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (server.display().isEmpty())
            GTEST_SKIP() << "no X server (Xvfb) to test with a display; scripts/install-deps.sh installs it";
    }
    // DISPLAY points at the private server, and XDG_CONFIG_HOME points at this fixture's home so
    // the test can read the child's registry store.
    QStringList environment() const { return {"DISPLAY=" + server.display(), "XDG_CONFIG_HOME=" + home.path()}; }

    XServer server;
    testsupport::ScopedConfigHome home;
};

// With a display, the toolkit takes options such as -reverse and -style X
// for itself when it is handed the arguments: the program takes them first.
TEST_F(WithDisplayTest, TakesArgumentsThatLookLikeToolkitOptionsAndPrintsNothingElse)
{
    const ProgramRun reverse = runProgram({"register=Word", "-reverse"}, environment());
    const ProgramRun style = runProgram({"register=Excel", "-style", "Fusion"}, environment());

    EXPECT_EQ(reverse.exitCode, 0);
    EXPECT_EQ(style.exitCode, 0);
    // With a real display, the toolkit must not add any notice of its own to standard error.
    EXPECT_EQ(reverse.errorOutput + style.errorOutput, "") << "no notices of the toolkit on a clean run";
    EXPECT_EQ(registeredKeys(), (QStringList{kAddInKey.arg("Word -reverse"), kAddInKey.arg("Excel -style Fusion")}));
}

// Window mode: the window opens, the add-in work runs while it is open, and
// the program lives on until the window is closed.
TEST_F(WithDisplayTest, WindowModeShowsTheWindowThenDoesTheAddInWork)
{
    QTemporaryDir folder;
    const QString database = folder.filePath("Velodrix.mdb");
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, database));
    QProcess program;
    program.setProcessEnvironment(programEnvironment(environment()));
    program.start(QStringLiteral(VELODRIX_PROGRAM), {"provider=msaccess|dbpath=" + database + "|register=Outlook"});
    ASSERT_TRUE(program.waitForStarted());

    QStringList keys;
    // Polls the store every 100 ms, for up to 10 s, until the child has written a key.
    for (int wait = 0; wait < 100 && keys.isEmpty(); ++wait) {
        QThread::msleep(100);
        keys = registeredKeys();
    }
    EXPECT_EQ(keys, QStringList{kAddInKey.arg("Outlook")});
    // The program must still be running 500 ms later, because it should stay alive while its
    // window is open.
    EXPECT_FALSE(program.waitForFinished(500)) << "the program ended while its window should be open";
    program.terminate();
    program.waitForFinished(5000);
}

// Taskbars and window lists match the window to the menu entry
// nl.velodrix.DbSetup.desktop by its class, and show the window's own icon.
TEST_F(WithDisplayTest, TheWindowCarriesTheMenuEntrysNameAndTheIcon)
{
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (xprop.isEmpty())
        GTEST_SKIP() << "no xprop to read the window's properties; scripts/install-deps.sh installs it (x11-utils)";
    QProcess program;
    program.setProcessEnvironment(programEnvironment(environment()));
    // No arguments at all, so the program opens its window.
    program.start(QStringLiteral(VELODRIX_PROGRAM), QStringList{});
    ASSERT_TRUE(program.waitForStarted());

    QString properties;
    // xprop is retried until the window titled "Velodrix Addin setup" exists and reports WM_CLASS,
    // for up to about 10 s.
    for (int wait = 0; wait < 100 && !properties.contains(u"WM_CLASS"); ++wait) {
        QThread::msleep(100);
        QProcess reader;
        reader.start(xprop, {"-display", server.display(), "-name", "Velodrix Addin setup", "WM_CLASS", "_NET_WM_ICON"});
        reader.waitForFinished(10000);
        properties = QString::fromLocal8Bit(reader.readAllStandardOutput());
    }
    program.terminate();
    program.waitForFinished(5000);

    const QStringList lines = properties.split(u'\n');
    const QStringList wmClass = lines.filter(QRegularExpression(QStringLiteral("^WM_CLASS")));
    // WM_CLASS holds the instance name first and the class name second.
    EXPECT_EQ(wmClass, QStringList{R"(WM_CLASS(STRING) = "nl.velodrix.DbSetup", "VelodrixDbSetup")"});
    // xprop lists each icon size that _NET_WM_ICON carries on a line of its own.
    EXPECT_TRUE(lines.contains(QStringLiteral("\tIcon (32 x 32):"))) << "the window has no icon of 32 x 32";
}

}  // namespace
