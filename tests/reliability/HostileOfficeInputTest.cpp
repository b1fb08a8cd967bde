// Hostile texts through the roads of the Office side: the values of the
// command files handed to the main application, the target names of the
// documents stored into a dossier, and the names under which the add-in saves
// Word documents and Outlook mails. Each text lands exactly where it should
// and reads back as given (with only the replacements the road documents), or
// is refused; no other line, file or folder appears.

#include "reliability/HostileTexts.h"

#include "office/CommandFile.h"
#include "office/CommandTestSupport.h"
#include "office/DossierFixture.h"
#include "office/FileHandling.h"
#include "office/VelodrixDbSource.h"
#include "office/clsConnect.h"
#include "office/clsVelodrixComm.h"
#include "platform/db/Connection.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "platform/officemodel/InMemoryOutlook.h"
#include "platform/officemodel/InMemoryWord.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "settings/clsSettings.h"
#include "support/SchemaProbe.h"
#include "util/SimpelFunc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <utility>

using namespace hostile;
using namespace testsupport;
using platform::officemodel::MemoryItem;
using platform::officemodel::MemoryWord;

namespace {

using Lines = std::vector<std::pair<QString, QString>>;

// A command file as the main application reads it: CR LF lines, the first
// "Command=" + name, then key=value lines split at the first "=".
std::optional<Lines> parseCommandFile(const QByteArray& bytes)
{
    if (!bytes.endsWith("\r\n"))
        return std::nullopt;
    QStringList texts = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    texts.removeLast();
    Lines lines;
    for (const QString& text : texts) {
        const qsizetype equals = text.indexOf(u'=');
        if (equals < 0)
            return std::nullopt;
        lines.emplace_back(text.left(equals), text.mid(equals + 1));
    }
    return lines;
}

// The elements of a Tab list, none when it is blank.
QStringList listElements(const QString& list)
{
    if (trimBlanks(list).isEmpty())
        return {};
    return list.split(u'\t');
}

// Everything below a folder, relative to it.
QStringList everythingBelow(const QString& folder)
{
    QStringList all;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all << it.next().mid(folder.size());
    all.sort();
    return all;
}

// ---- Command-file values ----

class HostileCommandFiles : public ::testing::Test, protected testsupport::CommandRig {
protected:
    clsVelodrixComm comm;
};

// The text in every field of a dossier command: the file handed over parses
// back to exactly the lines the command writes (the lists split at their
// Tabs), with the text unchanged; a text holding a line break is refused with
// CommandFileError 5 before any file exists.
TEST_F(HostileCommandFiles, EveryValueParsesBackOrIsRefusedBeforeAFileExists)
{
    Outcomes outcomes;
    for (const HostileText& c : hostileTexts()) {
        SCOPED_TRACE(c.name);
        opener.received.clear();
        const QString& t = c.text;
        try {
            EXPECT_EQ(comm.fncOpenOrCreateDossier(t, t, t, t, t, t, t), 0);
        } catch (const office::CommandFileError& error) {
            EXPECT_TRUE(hasLineBreak(t)) << "refused: " << error.description().toStdString();
            EXPECT_EQ(error.number(), office::CommandFileError::kInvalidValue);
            EXPECT_TRUE(opener.received.empty());
            EXPECT_TRUE(cache.workFiles().isEmpty()) << cache.workFiles().join(u' ').toStdString();
            ++outcomes.refused;
            continue;
        }
        EXPECT_FALSE(hasLineBreak(t)) << "a line break went into a command file";
        ASSERT_EQ(opener.received.size(), 1u);
        Lines expected{{"Command", "OpenOrCreateDossier"}, {"Type", t}, {"Key", t}, {"TabToOpen", t}, {"Status", t}};
        int n = 0;
        for (const QString& value : listElements(t))
            expected.emplace_back("Value" + QString::number(++n), value);
        for (const QString& tab : listElements(t))
            expected.emplace_back("Tab", tab);
        expected.emplace_back("DisplaySettings", t);
        EXPECT_EQ(parseCommandFile(opener.received[0].bytes), expected);
        ++outcomes.stored;
        EXPECT_TRUE(cache.workFiles().isEmpty()) << cache.workFiles().join(u' ').toStdString();
    }
    EXPECT_TRUE(ui.calls().empty());
}

// ---- Target names of documents stored into a dossier ----
//
// The look-ups of this road write their names in [brackets], which only the
// local database file takes: it runs there alone.
class HostileDocumentNames : public ::testing::Test, protected testsupport::CommandRig {
protected:
    void SetUp() override
    {
        const QString file = dir.filePath(QStringLiteral("Velodrix.mdb"));
        platform::db::localfile::createEmptyDatabaseFile(file);
        odbc.defineVelodrixDb(QStringLiteral("Driver=Microsoft Access Driver (*.mdb)\nDBQ=%1\n").arg(file));
        db.open(QStringLiteral("VelodrixDb"));
        testsupport::createDossierTables(db);
        importFolder = dir.filePath(QStringLiteral("import"));
        QDir().mkdir(importFolder);
        clsSettings settings;
        settings.setDbConnection(&db);
        ASSERT_TRUE(settings.SetSetting(QStringLiteral("DossierSettings"), QStringLiteral("ImportDocumentsPath"), importFolder));
        source = dir.filePath(QStringLiteral("sources/a.pdf"));
        QDir().mkdir(dir.filePath(QStringLiteral("sources")));
        writeFile(source, "the document");
    }

    QTemporaryDir dir;
    PrivateOdbcConfiguration odbc;
    platform::db::Connection db;
    QString importFolder;
    QString source;
    clsVelodrixComm comm;
};

// The name a target name gives: the first element of the Tab list, the
// source's extension appended when it holds no "."; the source's own name
// when the element is empty.
QString storedName(const QString& names)
{
    const QString name = SimpelFunc::fncGetToken(names, 1, QStringLiteral("\t"));
    if (name.isEmpty())
        return QStringLiteral("a.pdf");
    return name.contains(u'.') ? name : name + QStringLiteral(".pdf");
}

// A name that cannot be one file in the folder: it holds a "/" or a NUL, or
// is longer than a file name may be.
bool cannotBeAFileName(const QString& name)
{
    return name.contains(u'/') || hasNul(name) || name.toUtf8().size() > 255;
}

// The target names callers pass come from Windows, where a backslash is a
// folder separator as much as "/": such a name is no name of one file.
bool cannotBeATargetName(const QString& name)
{
    return cannotBeAFileName(name) || name.contains(u'\\');
}

// A name as the add-in saves it in the work folder: a "/" (another folder)
// and the control characters, which no Windows file name holds and which
// would add lines to the command file, become blanks; mail subjects lose
// "\" and ":" to blanks as well.
QString workFileName(QString name, bool subject)
{
    for (QChar& c : name) {
        if (c == u'/' || c.unicode() < 0x20 || (subject && (c == u'\\' || c == u':')))
            c = u' ';
    }
    return name;
}

// Each text as the target name of one document, with the look-up for a
// document of that name in the tab: the copy lands in the tab folder under
// exactly the name, or the call is refused with an error number and nothing
// but the (empty) tab folder appears; the database stays as it was.
TEST_F(HostileDocumentNames, TheCopyLandsInTheTabFolderUnderExactlyTheNameOrIsRefused)
{
    const QString tabFolder = QStringLiteral("/12 Documenten Correspondentie");
    const QStringList rows = testsupport::dump(db);
    const QStringList beside = everythingBelow(dir.path());
    Outcomes outcomes;
    for (const HostileText& c : hostileTexts()) {
        SCOPED_TRACE(c.name);
        const QString name = storedName(c.text);
        const long result = comm.fncStoreDocumentInDossier(source, "12", "Klant", "Correspondentie", "Documenten", {},
                                                           c.text, 1);
        const QStringList landed = everythingBelow(importFolder);
        ++(result == 0 ? outcomes.stored : outcomes.refused);
        if (result == 0) {
            EXPECT_FALSE(cannotBeATargetName(name));
            EXPECT_EQ(landed, (QStringList{tabFolder, tabFolder + u'/' + name}));
            EXPECT_EQ(readAll(importFolder + tabFolder + u'/' + name), "the document");
        } else {
            EXPECT_TRUE(cannotBeATargetName(name)) << "refused with " << result;
            EXPECT_TRUE(result == clsVelodrixComm::kErrBadFileName || result == clsVelodrixComm::kErrFileAccess) << result;
            EXPECT_TRUE(landed.isEmpty() || landed == QStringList{tabFolder}) << landed.join(u'\n').left(500).toStdString();
        }
        EXPECT_TRUE(ui.calls().empty());
        EXPECT_TRUE(opener.received.empty());
        EXPECT_EQ(testsupport::dump(db), rows);
        QDir(importFolder + tabFolder).removeRecursively();
        EXPECT_EQ(everythingBelow(dir.path()), beside);
    }
}

// ---- Names of the documents and mails the add-in saves ----

class HostileAddInNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cacheHome.isValid());
        work = FileHandling::fncGetWorkFolder();
        ASSERT_TRUE(work.startsWith(cacheHome.path() + u'/')) << work.toStdString();
    }

    // The work folder empty again, and nothing anywhere else below the cache.
    void expectOnlyInTheWorkFolder(const QStringList& files)
    {
        QStringList expected{work.mid(cacheHome.path().size()).chopped(1)};
        for (const QString& file : files)
            expected << work.mid(cacheHome.path().size()) + file;
        expected.sort();
        const QStringList all = everythingBelow(cacheHome.path());
        for (const QString& entry : all)
            if (!expected.contains(entry) && !work.startsWith(cacheHome.path() + entry + u'/'))
                ADD_FAILURE() << "unexpected " << entry.left(300).toStdString();
        for (const QString& file : files)
            EXPECT_TRUE(QFile::exists(work + file)) << file.left(300).toStdString();
        for (const QString& file : QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(work + file);
    }

    QTemporaryDir cacheHome;
    ScopedEnv cacheEnv{"XDG_CACHE_HOME", cacheHome.path()};
    platform::ui::ScriptedUserInterface scripted;
    platform::ui::ScopedUserInterface installed{scripted};
    RecordingOpener capture;
    platform::shell::ScopedFileOpener opener{capture};
    QString work;
    clsConnect connect;
};

// The document is saved in the work folder under its name (workFileName) and
// the command file names exactly that file.
TEST_F(HostileAddInNames, AWordDocumentIsSavedUnderItsNameInTheWorkFolder)
{
    auto word = std::make_shared<MemoryWord>();
    connect.AttachHost(word);
    connect.AddMainButton();
    Outcomes outcomes;
    for (const HostileText& c : hostileTexts()) {
        SCOPED_TRACE(c.name);
        capture.received.clear();
        auto document = word->openDocument(c.text + QStringLiteral(".doc"));
        scripted.queueAnswer(platform::ui::answer::kYes);
        word->bars()->bar("Standard")->controls()->button(1)->click();

        const QString name = workFileName(c.text, false) + QStringLiteral(".doc");
        if (cannotBeAFileName(name)) {
            // Saved nowhere. The button goes on past failures, as the add-in
            // always did: what it hands over then is no command file at all.
            EXPECT_TRUE(document->savedAs().isEmpty() || !QFile::exists(document->savedAs().front()));
            for (const auto& handedOver : capture.received)
                EXPECT_TRUE(handedOver.bytes.isEmpty());
            expectOnlyInTheWorkFolder({});
            ++outcomes.refused;
            continue;
        }
        EXPECT_EQ(document->savedAs(), QStringList{work + name});
        ASSERT_EQ(capture.received.size(), 1u);
        EXPECT_EQ(capture.received[0].path, work + name + QStringLiteral(".edf"));
        EXPECT_EQ(parseCommandFile(capture.received[0].bytes), (Lines{{"Command", "StoreDocument"}, {"Document1", work + name}}));
        expectOnlyInTheWorkFolder({name});
        ++outcomes.stored;
    }
}

// A mail is saved under its subject (workFileName) and the command file
// names exactly that file.
TEST_F(HostileAddInNames, AnOutlookMailIsSavedUnderItsSubjectInTheWorkFolder)
{
    auto outlook = std::make_shared<platform::officemodel::MemoryOutlook>();
    connect.AttachHost(outlook);
    connect.AddMainButton();
    Outcomes outcomes;
    for (const HostileText& c : hostileTexts()) {
        SCOPED_TRACE(c.name);
        capture.received.clear();
        auto mail = MemoryItem::mail(c.text);
        outlook->explorer()->select({mail});
        outlook->explorer()->bars()->bar("Standard")->controls()->button(1)->click();

        const QString name = workFileName(c.text, true) + QStringLiteral(".msg");
        ASSERT_EQ(capture.received.size(), 1u);
        EXPECT_EQ(parseCommandFile(capture.received[0].bytes), (Lines{{"Command", "StoreDocument"}, {"Document1", work + name}}));
        if (cannotBeAFileName(name)) {
            expectOnlyInTheWorkFolder({});
            ++outcomes.refused;
            continue;
        }
        EXPECT_EQ(mail->savedAs(), QStringList{work + name});
        expectOnlyInTheWorkFolder({name});
        ++outcomes.stored;
    }
}

}  // namespace
