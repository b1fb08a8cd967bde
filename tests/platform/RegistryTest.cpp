/*
 * Tests a per-user registry kept as a text file in the classic .reg form, through both its pure
 * writer/reader pair and the CurrentUserEdit transaction over the stored file. An edit changes the
 * file only on commit(), and a file that does not parse is reported and left byte for byte as it
 * was. Key paths match regardless of case, leftover temporary files of a killed writer are removed
 * by the next change, and a store that is a symbolic link stays a link while its target takes the
 * change. Forked processes then show that edits made at the same time serialise without losing any
 * change.
 */
#include "platform/registry/CurrentUser.h"
#include "platform/registry/RegFile.h"
#include "support/QtPrinters.h"
#include "support/ScopedConfigHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::registry;
using testsupport::ScopedConfigHome;

namespace {

// Gives an empty array for a missing or unreadable file, so missing and empty compare the same.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parent folders are made first. A failed ASSERT here only returns from this helper; the calling
// test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(RegFile, TextsComeBackExactlyThroughWriterAndReader)
{
    // Each text holds something the text form must escape or keep: quotes, backslashes, a trailing
    // backslash, brackets, "=" and ";", outer blanks, a tab, text that looks like a dword, and
    // characters outside ASCII.
    const QStringList texts{QStringLiteral(""),           QStringLiteral("plain"),
                            QStringLiteral("\"quoted\""), QStringLiteral("C:\\Data\\x"),
                            QStringLiteral("\\"),         QStringLiteral("ends with \\"),
                            QStringLiteral("a]b[c"),      QStringLiteral("x=y;z"),
                            QStringLiteral("  blanks  "), QStringLiteral("\tTab"),
                            QStringLiteral("dword:00000001"), QStringLiteral("Überprüfung ĳ 日本")};
    Hive hive;
    for (const QString& text : texts) {
        // Every text as a key name, a value name and a value.
        const QString name = text.isEmpty() ? QStringLiteral("named") : text;
        // A key name cannot hold the "\" that separates the parts of a path.
        QString keyName = name;
        keyName.replace(u'\\', u'/');
        // Three values per key: the text under its own name, the text under a null name, and the
        // largest dword, 0xFFFFFFFF, under name + "#".
        hive.keys.push_back({QStringLiteral("Software\\") + keyName + QStringLiteral("\\Leaf"),
                             {{name, text}, {QString(), text}, {name + u'#', quint32(0xFFFFFFFF)}}});
    }
    hive.keys.push_back({QStringLiteral("Numbers"), {{QStringLiteral("zero"), quint32(0)}, {QStringLiteral("ten"), quint32(10)}}});

    const Hive read = parseRegText(writeRegText(hive));

    // Keys and values are compared by index, so the round trip must keep their order as well as
    // their content.
    ASSERT_EQ(read.keys.size(), hive.keys.size());
    for (std::size_t k = 0; k < hive.keys.size(); ++k) {
        EXPECT_EQ(read.keys[k].path, hive.keys[k].path);
        ASSERT_EQ(read.keys[k].values.size(), hive.keys[k].values.size()) << k;
        for (std::size_t v = 0; v < hive.keys[k].values.size(); ++v) {
            EXPECT_EQ(read.keys[k].values[v].name, hive.keys[k].values[v].name);
            EXPECT_EQ(read.keys[k].values[v].data, hive.keys[k].values[v].data) << hive.keys[k].path.toStdString();
        }
    }
}

TEST(RegFile, WritesTheClassicForm)
{
    Hive hive;
    hive.keys.push_back({QStringLiteral("Software\\A"),
                         {{QStringLiteral("FriendlyName"), QStringLiteral("Say \"hi\" C:\\x")},
                          {QStringLiteral("LoadBehavior"), quint32(3)}}});
    // The header is followed by a blank line, and each key is prefixed with HKEY_CURRENT_USER. A
    // quote becomes \" and a backslash \\, and a dword is eight hex digits, so 3 is written as
    // 00000003.
    EXPECT_EQ(writeRegText(hive), QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                                                 "[HKEY_CURRENT_USER\\Software\\A]\n"
                                                 "\"FriendlyName\"=\"Say \\\"hi\\\" C:\\\\x\"\n"
                                                 "\"LoadBehavior\"=dword:00000003\n"));
}

struct BadFile {
    const char* name;
    QByteArray bytes;
};

class InvalidStoreTest : public ::testing::TestWithParam<BadFile> {};

// Whichever step hits the bad file must throw StoreError. Its description must name the file and
// contain "niet gewijzigd", and the file must keep its exact bytes.
TEST_P(InvalidStoreTest, IsReportedAndNeverReplaced)
{
    ScopedConfigHome home;
    writeFile(home.registryFile(), GetParam().bytes);

    try {
        CurrentUserEdit edit;
        edit.createKey(QStringLiteral("Software\\New"));
        edit.commit();
        FAIL() << "an invalid store was opened";
    } catch (const StoreError& error) {
        EXPECT_TRUE(error.description().contains(home.registryFile())) << error.description().toStdString();
        EXPECT_TRUE(error.description().contains(QStringLiteral("niet gewijzigd")));
    }
    EXPECT_EQ(contentsOf(home.registryFile()), GetParam().bytes);
}

// LongDword has nine hex digits, one more than fits. TornFile stops inside a value name, and
// UnknownEscape uses an escape other than \" or \\.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidStoreTest,
    ::testing::Values(
        BadFile{"NoHeader", "[HKEY_CURRENT_USER\\Software\\A]\n\"x\"=\"1\"\n"},
        BadFile{"ValueBeforeKey", "Windows Registry Editor Version 5.00\n\"x\"=\"1\"\n"},
        BadFile{"OtherRoot", "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\Software]\n"},
        BadFile{"EmptyKeyPart", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software\\\\A]\n"},
        BadFile{"UnclosedQuote", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"1\n"},
        BadFile{"UnknownEscape", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"a\\nb\"\n"},
        BadFile{"LongDword", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:123456789\n"},
        BadFile{"BinaryValue", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01,02\n"},
        BadFile{"TornFile", "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\A]\n\"Fri"},
        BadFile{"NotUtf8", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A\xff\xfe\xfd]\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CurrentUser, BehavesAsTheRegistryDoes)
{
    ScopedConfigHome home;
    // No store file has been written yet in this fresh config home.
    EXPECT_TRUE(readStore().keys.empty()) << "a missing file is an empty store";
    {
        CurrentUserEdit edit;
        EXPECT_EQ(edit.createKey(QStringLiteral("Software\\Vendor\\App")), Disposition::CreatedNewKey);
        // Keys match regardless of case, so this differently cased path opens the key created
        // above.
        EXPECT_EQ(edit.createKey(QStringLiteral("software\\VENDOR\\app")), Disposition::OpenedExistingKey);
        EXPECT_EQ(edit.createKey(QStringLiteral("Software\\Vendor")), Disposition::OpenedExistingKey)
            << "a parent key exists once a key below it does";
        // An empty path part, a line break or a 256-character name gives nullopt rather than an
        // exception.
        EXPECT_EQ(edit.createKey(QStringLiteral("Software\\\\Empty")), std::nullopt);
        EXPECT_EQ(edit.createKey(QStringLiteral("Line\nBreak")), std::nullopt);
        EXPECT_EQ(edit.createKey(QString(256, u'k')), std::nullopt);
        EXPECT_TRUE(edit.setValue(QStringLiteral("Software\\Vendor\\App"), QStringLiteral("N"), quint32(7)));
        // setValue does not create a missing key; it reports false.
        EXPECT_FALSE(edit.setValue(QStringLiteral("Software\\Missing"), QStringLiteral("N"), quint32(7)));
        EXPECT_FALSE(edit.deleteKey(QStringLiteral("Software\\Vendor")))
            << "a key with sub-keys is not deleted";
        EXPECT_FALSE(edit.deleteKey(QStringLiteral("Software\\Absent")));
        edit.commit();
    }
    {
        // This edit is destroyed without commit(), so its deletion must not reach the file.
        CurrentUserEdit edit;
        EXPECT_TRUE(edit.deleteKey(QStringLiteral("SOFTWARE\\vendor\\APP")));
        // Not committed: nothing changes.
    }
    const Hive stored = readStore();
    // App is stored before its parent Vendor, each keeping the case of its first creation.
    ASSERT_EQ(stored.keys.size(), 2u);
    EXPECT_EQ(stored.keys[0].path, "Software\\Vendor\\App");
    EXPECT_EQ(stored.keys[1].path, "Software\\Vendor");
    ASSERT_EQ(stored.keys[0].values.size(), 1u);
    EXPECT_EQ(stored.keys[0].values[0].data, RegData(quint32(7)));
    QDir folder(QFileInfo(home.registryFile()).absolutePath());
    // The lock file stays beside the store after the edits, and nothing else may be left there.
    EXPECT_EQ(folder.entryList(QDir::Files), (QStringList{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}))
        << "no temporary file is left behind";
}

TEST(CurrentUser, ATemporaryFileOfAKilledProcessIsClearedByTheNextChange)
{
    ScopedConfigHome home;
    {
        CurrentUserEdit edit;
        edit.createKey(QStringLiteral("Software\\A"));
        edit.commit();
    }
    const QByteArray before = contentsOf(home.registryFile());
    // What a process killed between writing and renaming leaves.
    const QString leftOver = QFileInfo(home.registryFile()).absolutePath() +
                             QStringLiteral("/.HKEY_CURRENT_USER.reg.velodrix-Ab12Cd");
    writeFile(leftOver, "Windows Registry Editor Version 5.00\n\n[HKEY_CURR");
    // The leftover neither changes the store nor its reading; only the next commit removes it.
    EXPECT_EQ(contentsOf(home.registryFile()), before);
    EXPECT_EQ(readStore().keys.size(), 1u);

    {
        CurrentUserEdit edit;
        edit.createKey(QStringLiteral("Software\\B"));
        edit.commit();
    }

    EXPECT_FALSE(QFile::exists(leftOver));
    EXPECT_EQ(readStore().keys.size(), 2u);
}

TEST(CurrentUser, FilesOfTheUserBesideTheStoreStay)
{
    ScopedConfigHome home;
    const QString store = home.registryFile();
    // These differ from the leftover pattern of the test above only in details, such as the
    // missing leading dot or the seven-character suffix "1234567" instead of six. Cleanup must
    // therefore remove nothing but that exact pattern.
    const QStringList theirs{store + QStringLiteral(".backup"), store + QStringLiteral(".orig01"),
                             store + QStringLiteral(".notes1"), store + QStringLiteral(".Ab12Cd"),
                             QFileInfo(store).absolutePath() + QStringLiteral("/.HKEY_CURRENT_USER.reg.velodrix-1234567")};
    for (const QString& file : theirs)
        writeFile(file, "kept: " + file.toUtf8());
    // Two commits, so any cleanup runs more than once over these files.
    for (const char* key : {"Software\\A", "Software\\B"}) {
        CurrentUserEdit edit;
        ASSERT_EQ(edit.createKey(QString::fromUtf8(key)), Disposition::CreatedNewKey);
        edit.commit();
    }
    EXPECT_EQ(readStore().keys.size(), 2u);
    for (const QString& file : theirs)
        EXPECT_EQ(contentsOf(file), "kept: " + file.toUtf8()) << file.toStdString();
}

// How a store file can be a symbolic link to a file in another folder.
struct LinkedStore {
    const char* name;
    bool relative;  // the link's text is relative to the store's folder
    bool chain;     // the link points to another link, which points to the file
};

class LinkedStoreTest : public ::testing::TestWithParam<LinkedStore> {};

TEST_P(LinkedStoreTest, StaysALinkAndItsTargetTakesTheChange)
{
    ScopedConfigHome home;
    QTemporaryDir elsewhere;
    const LinkedStore& c = GetParam();
    const QString storeFolder = QFileInfo(home.registryFile()).absolutePath();
    const QString target = elsewhere.filePath(QStringLiteral("real/store.reg"));
    writeFile(target, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Before]\n");
    // A known mode, so the check after the change shows that the target kept its permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    QDir().mkpath(storeFolder);
    // The relative form is computed from the store's folder, since a relative link is resolved
    // from the folder that holds it.
    QString linkText = c.relative ? QDir(storeFolder).relativeFilePath(target) : target;
    if (c.chain) {
        const QString middle = elsewhere.filePath(QStringLiteral("middle.reg"));
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(middle).constData()), 0);
        linkText = c.relative ? QDir(storeFolder).relativeFilePath(middle) : middle;
    }
    ASSERT_EQ(::symlink(QFile::encodeName(linkText).constData(), QFile::encodeName(home.registryFile()).constData()), 0);

    {
        CurrentUserEdit edit;
        ASSERT_EQ(edit.createKey(QStringLiteral("Software\\After")), Disposition::CreatedNewKey);
        edit.commit();
    }

    // The store path must still be a link with the same text; in a chain it points to the middle
    // link, not to the file.
    EXPECT_TRUE(QFileInfo(home.registryFile()).isSymLink());
    EXPECT_EQ(QFileInfo(home.registryFile()).symLinkTarget(),
              QFileInfo(c.chain ? elsewhere.filePath(QStringLiteral("middle.reg")) : target).absoluteFilePath());
    const Hive stored = readStore();
    ASSERT_EQ(stored.keys.size(), 2u);
    EXPECT_EQ(stored.keys[1].path, "Software\\After");
    EXPECT_TRUE(contentsOf(target).contains("[HKEY_CURRENT_USER\\Software\\After]"));
    // lstat does not follow links, so this shows the target is still a regular file with mode 0644
    // and was not replaced by a link.
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    // Nothing of the change is left in either folder.
    EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"store.reg"});
    // System also lists broken links, so a stray link in the store folder would be caught.
    EXPECT_EQ(QDir(storeFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
              (QStringList{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}));
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkedStoreTest,
    ::testing::Values(LinkedStore{"Absolute", false, false}, LinkedStore{"Relative", true, false},
                      LinkedStore{"ChainOfTwo", false, true}, LinkedStore{"RelativeChain", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CurrentUser, ReadsAFileExportedInUtf16)
{
    ScopedConfigHome home;
    const QString exported = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                            "[HKEY_CURRENT_USER\\Software\\Caf\u00e9]\r\n\"Name\"=\"Gr\u00fc\u00dfe\"\r\n");
    // FF FE marks little-endian UTF-16. The code units are appended in host order, and the text
    // uses CRLF line ends as exported files do.
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(exported.utf16()), exported.size() * 2);
    writeFile(home.registryFile(), bytes);

    const Hive hive = readStore();

    ASSERT_EQ(hive.keys.size(), 1u);
    EXPECT_EQ(hive.keys[0].path, QStringLiteral("Software\\Caf\u00e9"));
    EXPECT_EQ(hive.keys[0].values.at(0).data, RegData(QStringLiteral("Gr\u00fc\u00dfe")));
}

TEST(CurrentUser, KeyNamesNeverReachTheFileSystem)
{
    ScopedConfigHome home;
    // Dots, backslashes and slashes all stay inside the key name text.
    const QString hostile = QStringLiteral("..\\..\\..\\tmp\\x/../../etc");
    {
        CurrentUserEdit edit;
        ASSERT_EQ(edit.createKey(hostile), Disposition::CreatedNewKey);
        edit.commit();
    }
    EXPECT_EQ(readStore().keys.at(0).path, hostile);
    QDir folder(home.path());
    // Only the application's own folder exists under the config home, so no path was built from
    // the key's parts.
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Velodrix"});
}

// Two processes change the store at the same moment, each its own entries,
// 1,000 registrations and 1,000 removals each: round n registers "P n" and
// removes "P n-1". A change lost to the other process shows in the process
// itself (a removal that finds nothing) or in the end (a removed key back).
TEST(CurrentUser, TwoProcessesChangingTheStoreAtOnceLoseNothing)
{
    ScopedConfigHome home;
    constexpr int kRounds = 1000;
    {
        CurrentUserEdit edit;
        edit.createKey(QStringLiteral("Untouched"));
        edit.setValue(QStringLiteral("Untouched"), QStringLiteral("LoadBehavior"), quint32(2));
        edit.commit();
    }
    // Each child blocks in read until every write end of the pipe is closed. Each child therefore
    // closes its own copy, and the parent closes its copies after both forks, so both children
    // start together.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (const char* prefix : {"A", "B"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(gate[1]);
            char go;
            (void)!::read(gate[0], &go, 1);  // returns when the parent closes the gate: both start together
            // The exit status carries the count, capped at 99, so that 100 alone means an
            // exception was thrown.
            int lost = 0;
            try {
                for (int n = 1; n <= kRounds; ++n) {
                    const QString key = QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(n);
                    {
                        CurrentUserEdit edit;
                        // A key of this process may exist only if this process created it, so
                        // anything but CreatedNewKey means a change was lost.
                        if (edit.createKey(key) != Disposition::CreatedNewKey || !edit.setValue(key, QStringLiteral("N"), quint32(n)))
                            ++lost;
                        edit.commit();
                    }
                    // Each round removes the previous round's key, so only "A 1000" and "B 1000"
                    // should remain in the end.
                    if (n > 1) {
                        CurrentUserEdit edit;
                        if (!edit.deleteKey(QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(n - 1)))
                            ++lost;
                        edit.commit();
                    }
                }
            } catch (...) {
                ::_exit(100);
            }
            ::_exit(std::min(lost, 99));
        }
        children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (const pid_t child : children) {
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "changes lost or failed: " << WEXITSTATUS(status);
    }

    const Hive stored = readStore();
    // Untouched plus the last key of each process makes 3; the whole store is printed on failure.
    ASSERT_EQ(stored.keys.size(), 3u) << writeRegText(stored).toStdString();
    for (const char* last : {"A 1000", "B 1000"}) {
        const RegKey* key = stored.find(QLatin1String(last));
        ASSERT_NE(key, nullptr) << last;
        // The last round's value must be n = 1000.
        EXPECT_EQ(key->values.at(0).data, RegData(quint32(kRounds)));
    }
    // The key set before the forks must keep its value 2 through all 4,000 edits.
    EXPECT_EQ(stored.find(QStringLiteral("Untouched"))->values.at(0).data, RegData(quint32(2)));
}

}  // namespace
