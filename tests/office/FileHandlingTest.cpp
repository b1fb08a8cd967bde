/*
 * Tests FileHandling's folder and file helpers with a scripted user interface that records every
 * message box and a PrivateCache that says where the work folder must lie. The cases are: creating
 * the work folder and the folder above it with mode 0700, refusing a work folder that others can
 * write, making temporary files in the work folder, making folder paths part by part (share-style
 * paths included), and the return values of the copy, move, delete and exists helpers.
 */
#include "office/FileHandling.h"
#include "office/CommandTestSupport.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// Returns the permission bits, including the setuid, setgid and sticky bits. If stat fails, info
// stays zeroed and the result is 0.
int modeOf(const QString& path)
{
    struct stat info {};
    ::stat(path.toLocal8Bit().constData(), &info);
    return static_cast<int>(info.st_mode & 07777);
}

class FileHandlingTest : public ::testing::Test {
protected:
    // Gives the expected work folder and lists the files in it.
    PrivateCache cache;
    platform::ui::ScriptedUserInterface ui;
    // Sends message boxes to the scripted interface, so the tests can read them back with
    // ui.calls().
    platform::ui::ScopedUserInterface installUi{ui};
    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.filePath(name); }
};

TEST_F(FileHandlingTest, TheWorkFolderAndTheTemporaryFolderAboveItAreMadePrivate)
{
    // The work folder must not exist yet, so the call below has to make it.
    ASSERT_FALSE(QFileInfo::exists(cache.workFolder()));
    QString out = QStringLiteral("unchanged");
    // The out argument gets the same path as the return value.
    const QString folder = FileHandling::fncGetWorkFolder(out);
    EXPECT_EQ(folder, cache.workFolder());
    EXPECT_EQ(out, folder);
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Velodrix/")));
    EXPECT_EQ(modeOf(folder), 0700);
    // The folder ends in '/', so appending ".." names the temporary folder above it, which must be
    // private too.
    EXPECT_EQ(modeOf(folder + QStringLiteral("..")), 0700);
    // The second call finds the folder that is already there; neither call shows a message.
    EXPECT_EQ(FileHandling::fncGetWorkFolder(), folder);  // found the second time
    EXPECT_TRUE(ui.calls().empty());
}

TEST_F(FileHandlingTest, AWorkFolderOthersCanWriteIsRefusedWithTheMessage)
{
    // The work folder is made in advance and opened to everyone (0777), so the next call finds a
    // folder others can write.
    ASSERT_EQ(FileHandling::fncCreateFolderPath(cache.workFolder()), 0);
    ASSERT_EQ(::chmod(cache.workFolder().toLocal8Bit().constData(), 0777), 0);
    QString out = QStringLiteral("as passed");
    // A refusal returns an empty string and leaves out as it was; one OK-only box with this title
    // is shown.
    EXPECT_EQ(FileHandling::fncGetWorkFolder(out), QString());
    EXPECT_EQ(out, "as passed");
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].title, "Error in getting temppath");
    EXPECT_EQ(ui.calls()[0].style, platform::ui::style::kOkOnly);
}

TEST_F(FileHandlingTest, ATemporaryFileKeepsOnlyItsFinalName)
{
    QString out;
    // The file is made empty in the work folder with extension edf. Because its name is the only
    // file there, no other file is left behind.
    const QString file = FileHandling::fncGetTempFile(QStringLiteral("edf"), out);
    EXPECT_EQ(out, file);
    EXPECT_TRUE(file.startsWith(cache.workFolder()));
    EXPECT_TRUE(file.endsWith(QStringLiteral(".edf")));
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_EQ(cache.workFiles(), QStringList{QFileInfo(file).fileName()});

    const QString second = FileHandling::fncGetTempFile(QStringLiteral("edf"));
    EXPECT_NE(second, file);
    // An empty extension gives ".tmp".
    const QString plain = FileHandling::fncGetTempFile(QString());
    EXPECT_TRUE(plain.endsWith(QStringLiteral(".tmp"))) << plain.toStdString();
    // Three calls gave three distinct files.
    EXPECT_EQ(cache.workFiles().size(), 3);
}

TEST_F(FileHandlingTest, FolderPathsAreMadeFolderByFolder)
{
    // A trailing slash adds nothing, and the new folder c stays empty.
    EXPECT_EQ(FileHandling::fncCreateFolderPath(at("a/b/c/")), 0);
    EXPECT_TRUE(FileHandling::fncFolderExists(at("a/b/c")));
    EXPECT_EQ(QDir(at("a/b/c")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // A doubled slash and a part that is only a blank are skipped, so only d is added under a/b.
    EXPECT_EQ(FileHandling::fncCreateFolderPath(at("a//b/ /d")), 0);  // empty and blank parts make nothing
    EXPECT_EQ(QDir(at("a/b")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{"c", "d"}));
    // A folder that is already there still gives 0.
    EXPECT_EQ(FileHandling::fncCreateFolderPath(at("a")), 0);  // there already

    writeFile(at("file"), "x");
    // A file anywhere in the path gives -1.
    EXPECT_EQ(FileHandling::fncCreateFolderPath(at("file/sub")), -1);
    // A file as the last part is no folder either.
    EXPECT_EQ(FileHandling::fncCreateFolderPath(at("file")), -1);
    writeFile(at("a/b/plain"), "x");
    // A trailing slash after a file still gives -1, and the file is neither replaced nor removed.
    EXPECT_EQ(FileHandling::fncCreateFolderPath(at("a/b/plain/")), -1);
    EXPECT_TRUE(QFileInfo(at("a/b/plain")).isFile());
}

TEST_F(FileHandlingTest, WithoutAWorkFolderATemporaryFileReportsTheFolderFirst)
{
    ASSERT_EQ(FileHandling::fncCreateFolderPath(cache.workFolder()), 0);
    ASSERT_EQ(::chmod(cache.workFolder().toLocal8Bit().constData(), 0777), 0);
    QString out = QStringLiteral("as passed");
    // The folder's refusal comes first: no file is made, and the same single message is shown.
    EXPECT_EQ(FileHandling::fncGetTempFile(QStringLiteral("edf"), out), QString());
    EXPECT_EQ(out, "as passed");
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].title, "Error in getting temppath");
    EXPECT_EQ(ui.calls()[0].style, platform::ui::style::kOkOnly);
    EXPECT_TRUE(cache.workFiles().isEmpty());
}

TEST_F(FileHandlingTest, SharesAreNeverMadeOnlyTheFoldersBelow)
{
    // "//server/share/...": the first two parts name a share. Below one that
    // is there, the missing folders are made one after the other.
    EXPECT_EQ(FileHandling::fncCreateFolderPath(u'/' + dir.path() + QStringLiteral("/a/b/")), 0);
    EXPECT_TRUE(FileHandling::fncFolderExists(at("a/b")));
    // A share that is not there is not made, and so nothing below it.
    const QString server = QStringLiteral("/velodrix-no-such-server-") + QString::number(::getpid());
    // The path starts with "//", so its first two parts name a share; that share is missing, so -1
    // is returned and nothing is created.
    EXPECT_EQ(FileHandling::fncCreateFolderPath(u'/' + server + QStringLiteral("/share/a")), -1);
    EXPECT_FALSE(QFileInfo::exists(server));
    // Removes the folder in case the call made it, so a failing run leaves nothing behind.
    QDir(server).removeRecursively();
}

TEST_F(FileHandlingTest, TestsCopiesMovesAndDeletes)
{
    writeFile(at("source.txt"), "new");
    writeFile(at("there.txt"), "old");
    QDir().mkdir(at("folder"));

    EXPECT_TRUE(FileHandling::fncFileExists(at("source.txt")));
    EXPECT_FALSE(FileHandling::fncFileExists(at("folder")));
    EXPECT_FALSE(FileHandling::fncFileExists(QString()));
    EXPECT_TRUE(FileHandling::fncFolderExists(at("folder")));
    EXPECT_FALSE(FileHandling::fncFolderExists(at("source.txt")));

    // A copy without overwrite onto an existing file returns 0 and keeps the old content; with
    // overwrite it returns 1 and replaces it.
    EXPECT_EQ(FileHandling::fncCopyFile(at("source.txt"), at("there.txt"), false), 0);
    EXPECT_EQ(readAll(at("there.txt")), "old");
    EXPECT_EQ(FileHandling::fncCopyFile(at("source.txt"), at("there.txt"), true), 1);
    EXPECT_EQ(readAll(at("there.txt")), "new");
    // A missing source gives 0.
    EXPECT_EQ(FileHandling::fncCopyFile(at("missing"), at("copy.txt"), true), 0);

    writeFile(at("there.txt"), "old");
    EXPECT_EQ(FileHandling::fncMoveFile(at("source.txt"), at("there.txt")), 0);  // never replaces
    EXPECT_EQ(readAll(at("there.txt")), "old");
    // Moving to a free name returns 1, and the source is gone.
    EXPECT_EQ(FileHandling::fncMoveFile(at("source.txt"), at("moved.txt")), 1);
    EXPECT_FALSE(QFileInfo::exists(at("source.txt")));
    EXPECT_EQ(readAll(at("moved.txt")), "new");

    // With an owner window the shell's operation moves, and gives up on an existing name.
    EXPECT_EQ(FileHandling::fncMoveFile(at("moved.txt"), at("there.txt"), 1), 1);
    // In this form, 0 means done: moving onto a folder puts the file inside it. The earlier 1
    // meant it gave up.
    EXPECT_EQ(FileHandling::fncMoveFile(at("moved.txt"), at("folder"), 1), 0);
    EXPECT_EQ(readAll(at("folder/moved.txt")), "new");
    // The shell copy without confirmation returns 0 and overwrites there.txt.
    EXPECT_EQ(FileHandling::fncShellFileOperation(0, FileHandling::kFoCopy, at("folder/moved.txt"), at("there.txt"),
                                                  FileHandling::kFofNoConfirmation),
              0);
    EXPECT_EQ(readAll(at("there.txt")), "new");

    // Delete returns 1 when a file was removed and 0 when there is none; a folder is left
    // standing.
    EXPECT_EQ(FileHandling::fncDeleteFile(at("there.txt")), 1);
    EXPECT_EQ(FileHandling::fncDeleteFile(at("there.txt")), 0);
    EXPECT_EQ(FileHandling::fncDeleteFile(at("folder")), 0);
    EXPECT_TRUE(FileHandling::fncFolderExists(at("folder")));
}

}  // namespace
