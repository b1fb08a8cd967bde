/*
 * Tests how command files are handed to the desktop's associated application and how that
 * application is chosen. The PrivateDesktop fixture points the XDG variables at temporary folders
 * and at a shared MIME folder holding the shipped package. It also installs a handler script that
 * copies its argument into received/, and writes desktop entries and a mimeapps.list on request.
 * Each clsVelodrixComm call is then judged by its result code, the files the handler received and
 * the work files left in the cache. Further tests cover the choice rules, Exec expansion through
 * commandLine, and runAndWait's time limit.
 */
#include "platform/shell/DefaultApplication.h"
#include "platform/shell/DesktopFileOpener.h"

#include "office/CommandFileHandOver.h"
#include "office/CommandTestSupport.h"
#include "office/clsVelodrixComm.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QThread>

using namespace testsupport;
using platform::shell::OpenResult;

namespace {

// The MIME type claimed by the handler entries and looked up by defaultApplication.
const QString kType = QStringLiteral("application/x-velodrix-command");

// The shipped MIME package in a data folder of its own, the same for the
// whole test run (the MIME database reads its folders once a while).
QString mimeDataFolder()
{
    // Static, so the folder and the copied package outlive every test and the lambda copies only
    // once; the result is still checked on each call.
    static QTemporaryDir folder;
    static const bool installed = [] {
        QDir().mkpath(folder.filePath(QStringLiteral("mime/packages")));
        return QFile::copy(QStringLiteral(VELODRIX_MIME_PACKAGE),
                           folder.filePath(QStringLiteral("mime/packages/velodrix-command.xml")));
    }();
    EXPECT_TRUE(installed);
    return folder.path();
}

// A desktop of the test's own: private XDG folders, a handler script that
// copies each file it is given into received/, and desktop entries on request.
class PrivateDesktop : public ::testing::Test {
protected:
    QTemporaryDir root;
    // Members are built in declaration order, so root exists before its paths are used, and each
    // ScopedEnv is restored when the fixture is destroyed.
    ScopedEnv dataHome{"XDG_DATA_HOME", root.filePath(QStringLiteral("data"))};
    ScopedEnv dataDirs{"XDG_DATA_DIRS", mimeDataFolder()};
    ScopedEnv configHome{"XDG_CONFIG_HOME", root.filePath(QStringLiteral("config"))};
    ScopedEnv configDirs{"XDG_CONFIG_DIRS", root.filePath(QStringLiteral("etc"))};
    // Unset, so no desktop-specific association lists take part in the choice.
    ScopedEnv desktop{"XDG_CURRENT_DESKTOP", std::nullopt};
    PrivateCache cache;

    void SetUp() override
    {
        QDir().mkpath(applications());
        QDir().mkpath(received());
        // The pause means the copy appears only if the caller waits for the handler before
        // returning.
        writeFile(handler(), "#!/bin/sh\nsleep 0.2\ncp \"$1\" \"" + received().toLocal8Bit() + "/\"\n");
        // The script needs the owner-execute bit to run as an Exec program.
        QFile::setPermissions(handler(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString applications() const { return root.filePath(QStringLiteral("data/applications")); }
    QString received() const { return root.filePath(QStringLiteral("received")); }
    QString handler() const { return root.filePath(QStringLiteral("handler.sh")); }

    // Without an exec argument the entry runs the copying handler with %f.
    void addEntry(const QString& id, const QString& extraLines, const QString& exec = {})
    {
        writeFile(applications() + u'/' + id,
                  ("[Desktop Entry]\nType=Application\nName=Velodrix test\nExec=" +
                   (exec.isEmpty() ? handler() + QStringLiteral(" %f") : exec) + u'\n' + extraLines)
                      .toUtf8());
    }
    void setMimeApps(const QString& text) { writeFile(applications() + QStringLiteral("/mimeapps.list"), text.toUtf8()); }
    QStringList receivedFiles() const { return QDir(received()).entryList(QDir::Files); }
};

// The received file must hold the whole command, CRLF line endings included, and after a
// successful hand-over no work file remains in the cache.
TEST_F(PrivateDesktop, TheAssociatedApplicationReceivesTheCompleteFileWhichIsThenRemoved)
{
    addEntry(QStringLiteral("velodrix-main.desktop"), QStringLiteral("MimeType=%1;\n").arg(kType));
    setMimeApps(QStringLiteral("[Default Applications]\n%1=velodrix-main.desktop;\n").arg(kType));

    clsVelodrixComm comm;
    EXPECT_EQ(comm.fncOpenDossier("12", "Klant", "Post"), office::kCommandHandedOver);

    const QStringList got = receivedFiles();
    ASSERT_EQ(got.size(), 1) << got.join(u' ').toStdString();
    EXPECT_TRUE(got[0].endsWith(QStringLiteral(".edf")));
    EXPECT_EQ(readAll(received() + u'/' + got[0]), "Command=OpenDossier\r\nType=Klant\r\nKey=12\r\nTabToOpen=Post\r\nStatus=\r\n");
    EXPECT_TRUE(cache.workFiles().isEmpty()) << cache.workFiles().join(u' ').toStdString();
}

// No entry claims the type, so nothing is started and the command file stays in the work folder
// with its text.
TEST_F(PrivateDesktop, WithoutAnAssociationTheCommandDidNotGoOutAndTheFileStays)
{
    addEntry(QStringLiteral("texteditor.desktop"), QStringLiteral("MimeType=text/plain;\n"));
    clsVelodrixComm comm;
    EXPECT_EQ(comm.fncOpenPostBoxes(), office::kNoAssociatedApplication);
    EXPECT_TRUE(receivedFiles().isEmpty());
    ASSERT_EQ(cache.workFiles().size(), 1);
    EXPECT_EQ(readAll(cache.workFolder() + cache.workFiles()[0]), "Command=OpenPostboxes\r\n");
}

// The Exec program does not exist, so starting it fails and the result differs from having no
// association; the work file also stays here.
TEST_F(PrivateDesktop, AnApplicationThatCannotStartIsNoHandOver)
{
    addEntry(QStringLiteral("gone.desktop"), QStringLiteral("MimeType=%1;\n").arg(kType),
             root.filePath(QStringLiteral("no-such-program")) + QStringLiteral(" %f"));
    clsVelodrixComm comm;
    EXPECT_EQ(comm.fncSearchDossier("Klant"), office::kHandlerNotStarted);
    EXPECT_EQ(cache.workFiles().size(), 1);
}

// A desktop whose MIME database lacks the package of the command files: by
// its name alone a ".edf" file is then of the generic binary type.
class DesktopWithoutTheMimePackage : public PrivateDesktop {
protected:
    // A package that knows only the generic binary type and *.txt, so ".edf" matches no pattern
    // and falls back to the generic type.
    static QString genericMimeData()
    {
        static QTemporaryDir folder;
        static const bool written = [] {
            QDir().mkpath(folder.filePath(QStringLiteral("mime/packages")));
            writeFile(folder.filePath(QStringLiteral("mime/packages/generic.xml")),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                      "  <mime-type type=\"application/octet-stream\"><comment>unknown</comment></mime-type>\n"
                      "  <mime-type type=\"text/plain\"><comment>plain text document</comment>"
                      "<glob pattern=\"*.txt\"/></mime-type>\n"
                      "</mime-info>\n");
            return QFileInfo::exists(folder.filePath(QStringLiteral("mime/packages/generic.xml")));
        }();
        EXPECT_TRUE(written);
        return folder.path();
    }
    // Declared after the base's dataDirs, so it is set later, overriding XDG_DATA_DIRS, and
    // restored earlier.
    ScopedEnv genericDataDirs{"XDG_DATA_DIRS", genericMimeData()};
};

TEST_F(DesktopWithoutTheMimePackage, ACommandFileReachesNoApplicationOfAGenericType)
{
    // A precondition: without it the next check would not test a generic type at all.
    ASSERT_EQ(QMimeDatabase().mimeTypeForFile(QStringLiteral("x.edf"), QMimeDatabase::MatchExtension).name(),
              "application/octet-stream");
    addEntry(QStringLiteral("hexviewer.desktop"), QStringLiteral("MimeType=application/octet-stream;\n"));
    addEntry(QStringLiteral("texteditor.desktop"), QStringLiteral("MimeType=text/plain;\n"));
    setMimeApps(QStringLiteral("[Default Applications]\napplication/octet-stream=hexviewer.desktop;\n"
                               "text/plain=texteditor.desktop;\n"));
    clsVelodrixComm comm;
    // Although the generic type has a default application, the command file is not given to it.
    EXPECT_EQ(comm.fncOpenPostBoxes(), office::kNoAssociatedApplication);
    EXPECT_TRUE(receivedFiles().isEmpty());
    ASSERT_EQ(cache.workFiles().size(), 1);
    EXPECT_EQ(readAll(cache.workFolder() + cache.workFiles()[0]), "Command=OpenPostboxes\r\n");
}

// With no mimeapps.list, an entry claiming the command type is found by its MimeType line even
// though the MIME database does not know that type; "true" would copy nothing, so the received
// file shows which entry ran.
TEST_F(DesktopWithoutTheMimePackage, AnApplicationOfTheCommandFileTypeItselfReceivesIt)
{
    // A viewer of the generic type that takes the file and does nothing with it.
    addEntry(QStringLiteral("hexviewer.desktop"), QStringLiteral("MimeType=application/octet-stream;\n"),
             QStringLiteral("true %f"));
    addEntry(QStringLiteral("velodrix-main.desktop"), QStringLiteral("MimeType=%1;\n").arg(kType));
    clsVelodrixComm comm;
    EXPECT_EQ(comm.fncOpenPostBoxes(), office::kCommandHandedOver);
    ASSERT_EQ(receivedFiles().size(), 1);
    EXPECT_TRUE(cache.workFiles().isEmpty());
}

struct ChoiceCase {
    const char* name;
    const char* mimeApps;     // mimeapps.list of the data folder
    const char* entries;      // desktop ids to install, "|"-separated; "hidden:" marks Hidden=true
    const char* chosen;       // expected desktop id, "" for none
};

class DefaultApplicationChoice : public PrivateDesktop, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(DefaultApplicationChoice, FollowsTheMimeAppsListsAndTheEntries)
{
    const ChoiceCase& c = GetParam();
    for (const QString& entryText : QString::fromUtf8(c.entries).split(u'|', Qt::SkipEmptyParts)) {
        const bool hidden = entryText.startsWith(QStringLiteral("hidden:"));
        // Seven characters, the length of the "hidden:" prefix.
        const QString id = hidden ? entryText.mid(7) : entryText;
        addEntry(id, QStringLiteral("MimeType=%1;\n").arg(kType) + (hidden ? QStringLiteral("Hidden=true\n") : QString()));
    }
    // An empty list text means no mimeapps.list is written at all.
    if (*c.mimeApps)
        setMimeApps(QString::fromUtf8(c.mimeApps).arg(kType));
    const auto chosen = platform::shell::defaultApplication(kType);
    EXPECT_EQ(chosen ? chosen->id : QString(), QString::fromUtf8(c.chosen));
}

// Defaults are tried in order and missing entries are skipped. A removed association excludes its
// entry, an added association comes before entries that merely name the type, and a hidden entry
// is never chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultApplicationChoice,
    ::testing::Values(
        ChoiceCase{"EntryNamingTheType", "", "a.desktop", "a.desktop"},
        ChoiceCase{"FirstInstalledDefault", "[Default Applications]\n%1=missing.desktop;b.desktop;a.desktop\n",
                   "a.desktop|b.desktop", "b.desktop"},
        ChoiceCase{"RemovedAssociation", "[Removed Associations]\n%1=a.desktop;\n", "a.desktop", ""},
        ChoiceCase{"AddedAssociationBeforeEntries", "[Added Associations]\n%1=b.desktop;\n", "a.desktop|b.desktop",
                   "b.desktop"},
        ChoiceCase{"HiddenEntry", "", "hidden:a.desktop", ""},
        ChoiceCase{"NothingInstalled", "[Default Applications]\n%1=missing.desktop\n", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// %f and %F give the path and %U a file URL with the space encoded; %d gives nothing. %i gives
// --icon and the icon, %c the name, %k the entry's path, and %% a percent sign. An Exec without
// any file code gets the path appended.
TEST(DesktopEntryExec, ExpandsQuotingAndFieldCodes)
{
    platform::shell::DesktopEntry entry;
    entry.name = QStringLiteral("Velodrix");
    entry.icon = QStringLiteral("velodrix");
    entry.path = QStringLiteral("/apps/v.desktop");
    const QString file = QStringLiteral("/w/a b.edf");
    const struct {
        const char* exec;
        QStringList expected;
    } cases[] = {
        {"velodrix %f", {"velodrix", "/w/a b.edf"}},
        {"velodrix", {"velodrix", "/w/a b.edf"}},
        {"\"/opt/my app/run\" --open=%f %i %c %k 100%%", {"/opt/my app/run", "--open=/w/a b.edf", "--icon", "velodrix",
                                                        "Velodrix", "/apps/v.desktop", "100%"}},
        {"run %U %d", {"run", "file:///w/a%20b.edf"}},
        {"run \"say \\\"hi\\\"\" %F", {"run", "say \"hi\"", "/w/a b.edf"}},
    };
    for (const auto& c : cases) {
        entry.exec = QString::fromUtf8(c.exec);
        EXPECT_EQ(platform::shell::commandLine(entry, file), std::optional<QStringList>(c.expected)) << c.exec;
    }
    // A quote that is never closed makes the line unusable, so no command line is returned.
    entry.exec = QStringLiteral("run \"unclosed %f");
    EXPECT_FALSE(platform::shell::commandLine(entry, file));
}

TEST_F(PrivateDesktop, AHandlerStillRunningAfterTheWaitIsLeftRunning)
{
    const QString marker = root.filePath(QStringLiteral("marker"));
    const QString script = root.filePath(QStringLiteral("slow.sh"));
    writeFile(script, "#!/bin/sh\nsleep 1\ntouch \"$1\"\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The call returns an empty string once the 100 ms have passed, while the script is still
    // sleeping.
    EXPECT_EQ(platform::shell::runAndWait({script, marker}, {}, std::chrono::milliseconds(100)), QString());
    EXPECT_FALSE(QFileInfo::exists(marker));
    // Waits at most 200 × 50 ms = 10 s for the script to finish on its own.
    for (int i = 0; i < 200 && !QFileInfo::exists(marker); ++i)
        QThread::msleep(50);
    EXPECT_TRUE(QFileInfo::exists(marker)) << "the handler was stopped";
}

}  // namespace
