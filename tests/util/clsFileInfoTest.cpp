/*
 * Checks clsFileInfo and platform::shell::longFolderPath against real files and folders made in a
 * temporary folder. The static formatters are checked under a switched default locale, which
 * ScopedLocale restores when it leaves scope. Each FileInfoTest gets a fresh QTemporaryDir. make
 * writes files into it, and folder gives the expected folder prefix with a trailing slash. Each
 * test points a clsFileInfo at a path with setFullPathName, then reads or sets names, sizes, type
 * names, attributes and times, and where it matters compares the result with what QFileInfo sees
 * on disk.
 */
#include "util/clsFileInfo.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Installs a default locale for the lifetime of the object.
class ScopedLocale {
public:
    explicit ScopedLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }
    ~ScopedLocale() { QLocale::setDefault(m_previous); }

private:
    // A default-constructed QLocale is the current default, and members are built before the
    // constructor body runs, so this holds the locale that was in force before setDefault.
    QLocale m_previous;
};

struct SizeCase {
    const char* locale;
    // Signed 32-bit, so the cases can reach the negative minimum.
    std::int32_t size;
    const char* text;
};

class FormatFileSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FormatFileSizeTest, FollowsTheThresholdsWithTheLocalesCharacters)
{
    const SizeCase& c = GetParam();
    ScopedLocale locale(QString::fromLatin1(c.locale));
    EXPECT_EQ(clsFileInfo::FormatFileSize(c.size), QString::fromUtf8(c.text));
}

// In en_US, 1024 bytes becomes 1.00KB with two decimals and 10240 becomes 10.0KB with one.
// 1023999999 / 1048576 ≈ 976.6 rounds to 977MB with none, and 1024000000 / 1073741824 ≈ 0.95GB.
// Negative sizes stay in bytes. The minimum is written -2147483647 - 1 because 2147483648 does not
// fit in a 32-bit int literal.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, FormatFileSizeTest,
    ::testing::Values(SizeCase{"en_US", 1023, "1,023 bytes"},
                      SizeCase{"en_US", 1024, "1.00KB (1,024 bytes)"},
                      SizeCase{"en_US", 10239, "10.00KB (10,239 bytes)"},
                      SizeCase{"en_US", 10240, "10.0KB (10,240 bytes)"},
                      SizeCase{"en_US", 1023999999, "977MB (1,023,999,999 bytes)"},
                      SizeCase{"en_US", 1024000000, "0.95GB (1,024,000,000 bytes)"},
                      SizeCase{"en_US", -2147483647 - 1, "-2,147,483,648 bytes"},
                      SizeCase{"nl_NL", 1023, "1.023 bytes"},
                      SizeCase{"nl_NL", 1024, "1,00KB (1.024 bytes)"},
                      SizeCase{"nl_NL", 10239, "10,00KB (10.239 bytes)"},
                      SizeCase{"nl_NL", 10240, "10,0KB (10.240 bytes)"},
                      SizeCase{"nl_NL", 1023999999, "977MB (1.023.999.999 bytes)"},
                      SizeCase{"nl_NL", 1024000000, "0,95GB (1.024.000.000 bytes)"},
                      SizeCase{"nl_NL", -2147483647 - 1, "-2.147.483.648 bytes"}));

TEST(FormatFileDate, LongDateBlankLongTime)
{
    const QDateTime when(QDate(2020, 5, 17), QTime(13, 45, 10));
    {
        ScopedLocale dutch(QStringLiteral("nl_NL"));
        // The inner block ends before english is built, so the Dutch locale is undone first and
        // the English one restores the original at the end.
        EXPECT_EQ(clsFileInfo::FormatFileDate(when), QStringLiteral("zondag 17 mei 2020 13:45:10"));
    }
    ScopedLocale english(QStringLiteral("en_US"));
    EXPECT_EQ(clsFileInfo::FormatFileDate(when), QStringLiteral("Sunday, May 17, 2020 1:45:10 PM"));
}

class FileInfoTest : public ::testing::Test {
protected:
    // A failed ASSERT here stops the test before any file is written.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The file is closed when file goes out of scope on return, so its content is on disk when the
    // caller reads it. A failed open is reported without stopping the test.
    QString make(const QString& name, const QByteArray& content = "some text\n")
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Links in the test folder's own path stay as they are named.
    QString folder() const { return QDir::cleanPath(QFileInfo(dir.path()).absoluteFilePath()) + u'/'; }

    // Removed with its contents when each test's fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(FileInfoTest, NewObjectHoldsNothing)
{
    const clsFileInfo info;
    EXPECT_FALSE(info.FileExists());
    EXPECT_FALSE(info.PathExists());
    EXPECT_TRUE(info.FullPathName().isEmpty());
    EXPECT_EQ(info.FileSize(), 0);
    EXPECT_EQ(info.Attributes(), 0);
}

TEST_F(FileInfoTest, FileWithTwoDotsTakesTheTextAfterTheLastDot)
{
    make(QStringLiteral("report.final.txt"), "twelve bytes");
    clsFileInfo info;
    // A path in a loose form resolves to the folder's clean form.
    info.setFullPathName(dir.path() + QStringLiteral("/./sub/../report.final.txt"));
    ASSERT_TRUE(info.FileExists());
    EXPECT_TRUE(info.PathExists());
    EXPECT_EQ(info.FileName(), "report.final.txt");
    EXPECT_EQ(info.FilePath(), folder());
    EXPECT_EQ(info.FullPathName(), folder() + "report.final.txt");
    EXPECT_EQ(info.FileExtension(), "txt");
    // "twelve bytes" is 12 bytes long.
    EXPECT_EQ(info.FileSize(), 12);
    EXPECT_EQ(info.FileSizeHigh(), 0);
    // The short name is the file name in upper case, dots and all.
    EXPECT_EQ(info.ShortName(), "REPORT.FINAL.TXT");
    EXPECT_EQ(info.ShortPathName(), info.FullPathName());
    EXPECT_EQ(info.ShortPath(), info.FilePath());
    EXPECT_EQ(info.DisplayName(), "report.final.txt");
    EXPECT_EQ(info.TypeName(), QMimeDatabase().mimeTypeForName("text/plain").comment());
    EXPECT_FALSE(info.hIcon().isEmpty());
    EXPECT_FALSE(info.attrHidden());
    EXPECT_FALSE(info.attrReadOnly());
}

TEST_F(FileInfoTest, UnknownTypeIsNamedAfterTheExtension)
{
    // The content is binary, so the type name can only come from the extension.
    make(QStringLiteral("data.v2.zzqx"), QByteArray("\x00\x01\x02\xFF\xFE", 5));
    clsFileInfo info;
    info.setFullPathName(dir.filePath(QStringLiteral("data.v2.zzqx")));
    ASSERT_TRUE(info.FileExists());
    EXPECT_EQ(info.FileExtension(), "zzqx");
    EXPECT_EQ(info.TypeName(), "ZZQX File");
}

TEST_F(FileInfoTest, TheTypeNameFollowsTheExtensionNotTheContent)
{
    const struct {
        const char* name;
        QByteArray content;
        QString typeName;
    } cases[] = {
        {"notes.zzqq", "plain text that a content sniffer would call text\n", QStringLiteral("ZZQQ File")},
        {"script.ZzQq", "#!/bin/sh\necho hi\n", QStringLiteral("ZZQQ File")},
        {"no-extension", "plain text\n", QStringLiteral("File")},
        {"binary.txt", QByteArray("\x00\x01\x02\xFF", 4), QMimeDatabase().mimeTypeForName("text/plain").comment()},
    };
    for (const auto& c : cases) {
        clsFileInfo info;
        info.setFullPathName(make(QString::fromUtf8(c.name), c.content));
        ASSERT_TRUE(info.FileExists()) << c.name;
        EXPECT_EQ(info.TypeName(), c.typeName) << c.name;
    }
}

TEST_F(FileInfoTest, TheShortPathKeepsItsSeparatorWhateverTheUpperCaseLength)
{
    // Upper-casing changes these names' length (ß becomes SS, the fi ligature becomes FI), and
    // ShortPath must still end at the folder's separator.
    for (const QString& name : {QStringLiteral("stra\u00DFe.tXt"), QStringLiteral("\uFB01le.txt"), QStringLiteral("plain.txt")}) {
        clsFileInfo info;
        info.setFullPathName(make(name));
        ASSERT_TRUE(info.FileExists()) << name.toStdString();
        EXPECT_EQ(info.ShortPath(), info.FilePath()) << name.toStdString();
        EXPECT_EQ(info.ShortPath(), folder()) << name.toStdString();
    }
}

TEST_F(FileInfoTest, DotFileIsHiddenAndStaysSo)
{
    make(QStringLiteral(".velodrixrc"));
    clsFileInfo info;
    info.setFullPathName(dir.filePath(QStringLiteral(".velodrixrc")));
    ASSERT_TRUE(info.FileExists());
    EXPECT_TRUE(info.attrHidden());
    // With a leading dot, everything after it counts as the extension.
    EXPECT_EQ(info.FileExtension(), "velodrixrc");
    info.setAttrHidden(false);  // it would take a rename
    EXPECT_TRUE(info.attrHidden());
    EXPECT_EQ(info.FileName(), ".velodrixrc");
}

TEST_F(FileInfoTest, ReadOnlyFollowsTheWritePermission)
{
    const QString path = make(QStringLiteral("locked.txt"));
    // 0444 clears every write bit, owner, group and other.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    clsFileInfo info;
    info.setFullPathName(path);
    ASSERT_TRUE(info.FileExists());
    EXPECT_TRUE(info.attrReadOnly());
    // Bit value 1 of Attributes stands for read-only.
    EXPECT_TRUE(info.Attributes() & 1);

    info.setAttrReadOnly(false);
    EXPECT_FALSE(info.attrReadOnly());
    // Clearing read-only grants write to the owner only, not to group or other.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
              QFile::WriteOwner);

    info.setAttrReadOnly(true);
    EXPECT_TRUE(info.attrReadOnly());
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);
}

TEST_F(FileInfoTest, FolderIsDescribedToo)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Binders")));
    clsFileInfo info;
    // The trailing slash is accepted, yet FileName comes back without it.
    info.setFullPathName(dir.filePath(QStringLiteral("Binders/")));
    ASSERT_TRUE(info.FileExists());
    EXPECT_EQ(info.FileName(), "Binders");
    EXPECT_EQ(info.FilePath(), folder());
    // Bit value 16 of Attributes marks a folder.
    EXPECT_TRUE(info.Attributes() & 16);
    EXPECT_EQ(info.TypeName(), QMimeDatabase().mimeTypeForName("inode/directory").comment());

    // Times of folders can be written as well.
    const QDateTime when(QDate(2019, 1, 2), QTime(3, 4, 5));
    info.setModifyTime(when);
    EXPECT_EQ(info.ModifyTime(), when);
}

TEST_F(FileInfoTest, LinksAreKeptAsNamed)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    make(QStringLiteral("real/inside.txt"), "12345");
    // alias is a symbolic link to real.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("alias"))));
    clsFileInfo info;
    info.setFullPathName(dir.filePath(QStringLiteral("alias/inside.txt")));
    ASSERT_TRUE(info.FileExists());
    // The folder keeps the link's name rather than its target, while the size of 5 comes from the
    // real file.
    EXPECT_EQ(info.FilePath(), folder() + "alias/");
    EXPECT_EQ(info.FileSize(), 5);
}

TEST_F(FileInfoTest, LongFolderPathNeedsEveryPartToBeAFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a/b")));
    const QString file = make(QStringLiteral("a/note.txt"));
    const QString base = folder();
    // A trailing slash is dropped and the root stays "/". A missing part anywhere, or a path that
    // ends in a file, gives an empty string.
    EXPECT_EQ(platform::shell::longFolderPath(base + "a/b/"), base + "a/b");
    EXPECT_EQ(platform::shell::longFolderPath(QStringLiteral("/")), "/");
    EXPECT_EQ(platform::shell::longFolderPath(base + "a/missing/b"), "");
    EXPECT_EQ(platform::shell::longFolderPath(file), "");
}

TEST_F(FileInfoTest, MissingFileKeepsWhatTheLastRefreshFound)
{
    const QString path = make(QStringLiteral("gone.doc"), "123");
    clsFileInfo info;
    info.setFullPathName(path);
    ASSERT_TRUE(info.FileExists());
    const QDateTime modified = info.ModifyTime();
    ASSERT_TRUE(QFile::remove(path));

    // Refresh no longer finds the file, but the name, the size of 3 bytes and the modify time from
    // the earlier look stay. PathExists stays true because the folder is still there.
    info.Refresh();
    EXPECT_FALSE(info.FileExists());
    EXPECT_TRUE(info.PathExists());
    EXPECT_EQ(info.FileName(), "gone.doc");
    EXPECT_EQ(info.FileSize(), 3);
    EXPECT_EQ(info.ModifyTime(), modified);

    // Without the file nothing is written.
    info.setModifyTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    EXPECT_EQ(info.ModifyTime(), modified);

    // An object that never found its file reports no path and no name, even though the folder
    // exists.
    clsFileInfo never;
    never.setFullPathName(dir.filePath(QStringLiteral("never.txt")));
    EXPECT_FALSE(never.FileExists());
    EXPECT_FALSE(never.PathExists());
    EXPECT_TRUE(never.FileName().isEmpty());
}

TEST_F(FileInfoTest, TemporaryCannotBeWritten)
{
    const QString path = make(QStringLiteral("plain.txt"));
    clsFileInfo info;
    info.setFullPathName(path);
    const std::int32_t before = info.Attributes();
    const auto permissions = QFileInfo(path).permissions();
    // Both flags are flipped. Neither Attributes nor the permissions on disk may change.
    info.setAttrTemporary(!info.attrTemporary());
    info.setAttrCompressed(!info.attrCompressed());
    EXPECT_EQ(info.Attributes(), before);
    EXPECT_EQ(QFileInfo(path).permissions(), permissions);
}

TEST_F(FileInfoTest, ModifyAndAccessTimesMoveCreationTimeCannot)
{
    const QString path = make(QStringLiteral("dated.txt"));
    clsFileInfo info;
    info.setFullPathName(path);
    const QDateTime created = info.CreationTime();
    ASSERT_TRUE(created.isValid());

    const QDateTime modified(QDate(2020, 5, 17), QTime(13, 45, 10));
    info.setModifyTime(modified);
    EXPECT_EQ(info.ModifyTime(), modified);
    // The new time must reach the file itself, not just the object.
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);

    const QDateTime accessed(QDate(2021, 6, 18), QTime(8, 9, 10));
    info.setLastAccessTime(accessed);
    EXPECT_EQ(info.LastAccessTime(), accessed);
    // Setting the access time leaves the modify time alone.
    EXPECT_EQ(info.ModifyTime(), modified);

    info.setCreationTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
    // The creation time keeps the value read at the start.
    EXPECT_EQ(info.CreationTime(), created);
}

TEST_F(FileInfoTest, ArchiveIsTheNoDumpFlagTurnedRound)
{
    const QString path = make(QStringLiteral("backup.txt"));
    clsFileInfo info;
    info.setFullPathName(path);
    // A freshly written file reports archive set.
    ASSERT_TRUE(info.attrArchive());
    info.setAttrArchive(false);
    // A file system that drops the no-dump flag leaves archive set, and the rest of the test is
    // skipped.
    if (info.attrArchive())
        GTEST_SKIP() << "the file system of the test folder keeps no no-dump flag";
    EXPECT_FALSE(info.attrArchive());
    info.setAttrArchive(true);
    EXPECT_TRUE(info.attrArchive());
}

}  // namespace
