/*
 * Tests fncStoreDocumentInDossier and fncOpenDocument against a dossier database on each engine.
 * Storing copies tab-separated source files into a tab folder below the import path setting;
 * opening finds a document by name in the tab's tree and sends an open request to the opener. The
 * DossierDatabaseOn fixture opens the data source, creates the dossier tables, and makes separate
 * import and sources folders in a temporary directory. The CommandRig base supplies the scripted
 * ui and the opener, which record the questions asked and the requests sent. Results are checked
 * through the copied files, the ui calls, the opener's bytes, and a dump of the tables.
 */
#include "office/clsVelodrixComm.h"

#include "data/ConnectionStrings.h"
#include "office/CommandFileHandOver.h"
#include "office/CommandTestSupport.h"
#include "office/DossierFixture.h"
#include "office/VelodrixDbSource.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "settings/clsSettings.h"
#include "support/TestDatabase.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using namespace testsupport;
using platform::db::Connection;

namespace {

// Every row of every table, to tell that nothing changed.
QStringList dump(Connection& db, const QStringList& tables)
{
    // Each row becomes "table|value|value…". Comparing two dumps catches any insert, delete or
    // changed field in the listed tables.
    QStringList rows;
    for (const QString& table : tables) {
        auto rs = db.openRecordset(QStringLiteral("select * from ") + table);
        for (; !rs.eof(); rs.moveNext()) {
            QString row = table;
            for (int i = 0; i < rs.fieldCount(); ++i)
                row += u'|' + rs.field(i).value().toString();
            rows << row;
        }
    }
    return rows;
}

// The product database reached through the data source "VelodrixDb" (a local
// file or a MariaDB database), with one dossier ("Klant" 12) whose tab
// "Documenten"/"Correspondentie" holds the tree:  Brief (556)  and the folder
// Map with  Offerte (555).
class DossierDatabaseOn : public ::testing::Test, protected testsupport::CommandRig {
protected:
    void open(Engine engine)
    {
        if (engine == Engine::MariaDb)
            VELODRIX_REQUIRE_MARIADB();
        dataSource.define(engine);
        const auto arguments = ConnectionStrings::commandInterfaceDataSource();
        db.open(arguments.connectionString, arguments.user, arguments.password);
        // This check proves the connection reached the intended engine: "MySQL" for the MariaDB
        // run and "ACCESS" for the local file.
        ASSERT_EQ(db.property(QStringLiteral("DBMS Name")).toString(),
                  engine == Engine::MariaDb ? "MySQL" : "ACCESS");
        testsupport::createDossierTables(db);
        // import and sources are siblings, so the files that source() writes never show up in
        // everythingBelow(importFolder).
        importFolder = dir.filePath(QStringLiteral("import"));
        QDir().mkdir(importFolder);
        sources = dir.filePath(QStringLiteral("sources"));
        QDir().mkdir(sources);
    }

    // The setting is written through clsSettings on the same connection the tests use.
    void setImportPath(const QString& path)
    {
        clsSettings settings;
        settings.setDbConnection(&db);
        ASSERT_TRUE(settings.SetSetting(QStringLiteral("DossierSettings"), QStringLiteral("ImportDocumentsPath"), path));
    }
    QString source(const QString& name, const QByteArray& bytes = "document")
    {
        writeFile(sources + u'/' + name, bytes);
        return sources + u'/' + name;
    }
    // The folder name joins the dossier id "12", the tab type "Documenten" and the tab
    // "Correspondentie" with spaces.
    QString tabFolder() const { return importFolder + QStringLiteral("/12 Documenten Correspondentie"); }
    QStringList stored(const QString& sub = {}) const
    {
        return QDir(tabFolder() + sub).entryList(QDir::Files, QDir::Name);
    }
    // Returns paths relative to folder, each starting with "/", and sorted. Directories and hidden
    // entries are included, so an empty stray folder also counts.
    QStringList everythingBelow(const QString& folder) const
    {
        QStringList all;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            all << it.next().mid(folder.size());
        all.sort();
        return all;
    }
    // Always stores into dossier 12 of type "Klant", tab "Correspondentie" of tab type
    // "Documenten". names is a tab-separated list whose positions match those in documents.
    long store(const QString& documents, const QString& names = {}, short overwrite = 0, const QString& folder = {})
    {
        return comm.fncStoreDocumentInDossier(documents, QStringLiteral("12"), QStringLiteral("Klant"),
                                              QStringLiteral("Correspondentie"), QStringLiteral("Documenten"), folder,
                                              names, overwrite);
    }

    // These are the tables that dump compares to show that a command changed nothing.
    const QStringList tables{"tblSettings", "tblDossierTypes", "tblDossierReference", "tblDossierRefTabs",
                             "tblDossierDbRelation", "tblDossierRelations", "tblTree", "tblTreeItem"};
    QTemporaryDir dir;
    VelodrixDbOnEngine dataSource;
    Connection db;
    QString importFolder;
    QString sources;
    clsVelodrixComm comm;
};

class DossierDatabase : public DossierDatabaseOn, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override { open(GetParam()); }
};

TEST_P(DossierDatabase, WithoutTheImportFolderSettingNothingIsCopied)
{
    // Without the ImportDocumentsPath setting, store returns -1 and nothing is created under the
    // import folder.
    EXPECT_EQ(store(source("Brief.pdf")), -1);
    EXPECT_TRUE(everythingBelow(importFolder).isEmpty());
}

// "brief.final.pdf" with the target "Contract" takes the extension from the first dot,
// ".final.pdf", giving Contract.final.pdf. "Notes.md" keeps its own extension. README has no
// target name, so its own name is used. No question is asked and no open request is sent.
TEST_P(DossierDatabase, ATargetNameWithoutExtensionTakesTheSourcesFromItsFirstDot)
{
    setImportPath(importFolder);  // without a trailing "/"
    const QString a = source("brief.final.pdf", "A");
    const QString b = source("notities.txt", "B");
    const QString c = source("README", "C");
    EXPECT_EQ(store(a + u'\t' + b + u'\t' + c, QStringLiteral("Contract\tNotes.md")), 0);
    EXPECT_EQ(stored(), (QStringList{"Contract.final.pdf", "Notes.md", "README"}));
    EXPECT_EQ(readAll(tabFolder() + QStringLiteral("/Contract.final.pdf")), "A");
    EXPECT_TRUE(ui.calls().empty());
    EXPECT_TRUE(opener.received.empty());
}

TEST_P(DossierDatabase, StoresIntoASubFolderOfTheTab)
{
    // A trailing "/" on the setting is accepted. The folder argument adds "Inkomend" below the tab
    // folder.
    setImportPath(importFolder + u'/');
    EXPECT_EQ(store(source("a.pdf"), {}, 0, QStringLiteral("Inkomend")), 0);
    EXPECT_EQ(stored(QStringLiteral("/Inkomend")), QStringList{"a.pdf"});
}

// answers are queued for the ui in order. expected is the file list the tab folder must end with.
// questions is how many overwrite prompts must be shown.
struct OverwriteCase {
    const char* name;
    short overwrite;
    std::vector<int> answers;
    QStringList expected;
    int questions;
};

class OverwriteModes : public DossierDatabaseOn,
                       public ::testing::WithParamInterface<std::tuple<Engine, OverwriteCase>> {
protected:
    void SetUp() override { open(std::get<0>(GetParam())); }
};

// Nieuw.pdf is new; Brief.pdf and x.doc, which is renamed to Offerte.doc, are already in the tree.
// Mode 0 stores all three. Mode 1 skips both present ones. Mode 2 asks once for each present one:
// "Yes, then No" stores Brief but not Offerte.
TEST_P(OverwriteModes, DecideWhichDocumentsAlreadyInTheTabAreStored)
{
    const OverwriteCase& c = std::get<1>(GetParam());
    setImportPath(importFolder);
    for (int answer : c.answers)
        ui.queueAnswer(answer);
    // "Brief" and "Offerte" (in a sub-folder of the tree) are stored in the tab already.
    const QString documents = source("Brief.pdf") + u'\t' + source("Nieuw.pdf") + u'\t' + source("x.doc");
    EXPECT_EQ(store(documents, QStringLiteral("\t\tOfferte"), c.overwrite), 0);
    EXPECT_EQ(stored(), c.expected);
    ASSERT_EQ(static_cast<int>(ui.calls().size()), c.questions);
    for (const auto& call : ui.calls()) {
        EXPECT_EQ(call.text, "Dit document bestaat al in het dossier, wilt u dit overschrijven?");
        EXPECT_EQ(call.title, "Bevestigen overschrijven document");
        EXPECT_EQ(call.style, platform::ui::style::kYesNo);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OverwriteModes,
    ::testing::Combine(
        ::testing::Values(Engine::LocalFile, Engine::MariaDb),
        ::testing::Values(OverwriteCase{"StoreAll", 0, {}, {"Brief.pdf", "Nieuw.pdf", "Offerte.doc"}, 0},
                          OverwriteCase{"SkipPresent", 1, {}, {"Nieuw.pdf"}, 0},
                          OverwriteCase{"AskNo", 2, {platform::ui::answer::kNo, platform::ui::answer::kNo}, {"Nieuw.pdf"}, 2},
                          OverwriteCase{"AskYesThenNo", 2, {platform::ui::answer::kYes, platform::ui::answer::kNo},
                                        {"Brief.pdf", "Nieuw.pdf"}, 2})),
    [](const auto& info) {
        // The generated test name joins the engine name and the case name with "_".
        return engineName({std::get<0>(info.param), info.index}) + '_' + std::get<1>(info.param).name;
    });

// Each target escapes its folder in a different way: "../x" as the second name, a "/" inside
// "sub/x.pdf", "..", and a folder of ".." or "../../etc". All of them give kErrBadFileName. The +2
// counts import and sources, so besides those two the temp dir may hold only entries matching
// Velodrix.mdb.
TEST_P(DossierDatabase, NamesThatLeaveTheImportFolderCopyNothing)
{
    setImportPath(importFolder);
    const QString a = source("a.pdf");
    const QString b = source("b.pdf");
    EXPECT_EQ(store(a + u'\t' + b, QStringLiteral("\t../x")), clsVelodrixComm::kErrBadFileName);
    EXPECT_EQ(store(a, QStringLiteral("sub/x.pdf")), clsVelodrixComm::kErrBadFileName);
    EXPECT_EQ(store(a, QStringLiteral("..")), clsVelodrixComm::kErrBadFileName);
    EXPECT_EQ(store(a, {}, 0, QStringLiteral("..")), clsVelodrixComm::kErrBadFileName);
    EXPECT_EQ(store(a, {}, 0, QStringLiteral("../../etc")), clsVelodrixComm::kErrBadFileName);
    EXPECT_TRUE(everythingBelow(importFolder).isEmpty()) << everythingBelow(importFolder).join(u' ').toStdString();
    const QStringList beside = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(beside.filter(QStringLiteral("Velodrix.mdb")).size() + 2, beside.size()) << beside.join(u' ').toStdString();
}

// The missing second source ends the store with kErrFileAccess. a.pdf, copied before it, stays,
// and c.pdf is never copied.
TEST_P(DossierDatabase, AFailedCopyIsNotCountedAsStored)
{
    setImportPath(importFolder);
    const QString a = source("a.pdf");
    EXPECT_EQ(store(a + u'\t' + sources + QStringLiteral("/missing.pdf") + u'\t' + source("c.pdf")),
              clsVelodrixComm::kErrFileAccess);
    EXPECT_EQ(stored(), QStringList{"a.pdf"});  // what came before the failure stays
}

TEST_P(DossierDatabase, AFailedLookUpStopsTheStoreAndOverwritesNothing)
{
    setImportPath(importFolder);
    // The tab folder exists beforehand so Brief.pdf can be placed in it as an earlier stored copy.
    QDir().mkpath(tabFolder());
    // Each case breaks a later step than the one before it breaks.
    const struct {
        const char* name;
        const char* breakIt;  // a statement that makes the look-up fail
        long expected;
    } cases[] = {
        {"a table that is gone", "drop table tblTree", platform::db::errors::kProviderFailure},
        {"a dossier type without its number", "update tblDossierTypes set TypeId = NULL",
         clsVelodrixComm::kErrInvalidUseOfNull},
    };
    // All cases run on the same connection, so a change a case makes to the database is still
    // there in the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(tabFolder() + QStringLiteral("/Brief.pdf"), "stored before");
        db.execute(QString::fromUtf8(c.breakIt));
        // Overwrite mode 1 is used. The broken database must stop the store before Brief.pdf is
        // replaced and before Nieuw.pdf is copied, with no question asked.
        EXPECT_EQ(store(source("Brief.pdf", "new") + u'\t' + source("Nieuw.pdf"), {}, 1), c.expected);
        EXPECT_EQ(readAll(tabFolder() + QStringLiteral("/Brief.pdf")), "stored before");
        EXPECT_EQ(stored(), QStringList{"Brief.pdf"});  // nothing after the failure either
        EXPECT_TRUE(ui.calls().empty());
    }
}

TEST_P(DossierDatabase, EmptyElementsOfTheDocumentListAreSkipped)
{
    setImportPath(importFolder);
    const QString a = source("a.pdf", "A");
    const QString b = source("b.pdf", "B");
    for (const QString& list : {a + u'\t' + b + u'\t', a + QStringLiteral("\t\t") + b, u'\t' + a + u'\t' + b,
                                a + QStringLiteral("\t \t") + b}) {
        QDir(tabFolder()).removeRecursively();
        EXPECT_EQ(store(list), 0) << list.toStdString();
        EXPECT_EQ(stored(), (QStringList{"a.pdf", "b.pdf"})) << list.toStdString();
    }
    // Target names keep their places: the third name belongs to the third element.
    QDir(tabFolder()).removeRecursively();
    // The empty middle element swallows "Niemand", so a becomes Eerste.pdf and b becomes
    // Derde.pdf.
    EXPECT_EQ(store(a + QStringLiteral("\t\t") + b, QStringLiteral("Eerste\tNiemand\tDerde")), 0);
    EXPECT_EQ(stored(), (QStringList{"Derde.pdf", "Eerste.pdf"}));
}

TEST_P(DossierDatabase, AnEmptyImportFolderSettingCountsAsMissing)
{
    // An empty prefix would put the tab folder at this root path. The test checks that no such
    // folder appears and removes it afterwards if it was not there before.
    const QString underRoot = QStringLiteral("/12 Documenten Correspondentie");
    const bool thereBefore = QFileInfo::exists(underRoot);
    for (const QString& path : {QString(), QStringLiteral("   ")}) {
        setImportPath(path);
        EXPECT_EQ(store(source("a.pdf")), -1) << '"' << path.toStdString() << '"';
    }
    EXPECT_TRUE(everythingBelow(importFolder).isEmpty());
    EXPECT_EQ(QFileInfo::exists(underRoot), thereBefore);
    if (!thereBefore)
        QDir(underRoot).removeRecursively();
}

TEST_P(DossierDatabase, OpensADocumentFoundInASubFolder)
{
    // Offerte sits in the folder Map. The opener gets one request of CRLF-ended lines carrying
    // ItemId 555, and no work file is left in the cache.
    EXPECT_EQ(comm.fncOpenDocument("Offerte", "12", "Klant", "Correspondentie", "Documenten"), 0);
    ASSERT_EQ(opener.received.size(), 1u);
    EXPECT_EQ(opener.received[0].bytes, "Command=OpenDocument\r\nItemId=555\r\n");
    EXPECT_TRUE(cache.workFiles().isEmpty());
}

TEST_P(DossierDatabase, LookUpCodesTellWhereTheSearchEnded)
{
    // A trace of the codes: an unknown type or document gives -1, an unknown dossier id gives -2,
    // an unknown tab or tab type gives -3. Quoted and SQL-like texts are matched literally, so
    // they find nothing.
    const struct {
        const char* document;
        const char* id;
        const char* type;
        const char* tab;
        const char* tabType;
        long expected;
    } cases[] = {
        {"Offerte", "12", "Leverancier", "Correspondentie", "Documenten", -1},
        {"Offerte", "13", "Klant", "Correspondentie", "Documenten", -2},
        {"Offerte", "12", "Klant", "Facturen", "Documenten", -3},
        {"offerte", "12", "Klant", "Correspondentie", "Documenten", -1},  // names compare exactly
        {"Map", "12", "Klant", "Correspondentie", "Documenten", -1},      // a folder is no document
        // Hostile texts find nothing and change nothing.
        {"Offerte", "12", "Klant' OR '1'='1", "Correspondentie", "Documenten", -1},
        {"Offerte", "12 OR 1=1", "Klant", "Correspondentie", "Documenten", -2},
        {"Offerte", "12; delete from tblTreeItem", "Klant", "Correspondentie", "Documenten", -2},
        {"Offerte", "12", "Klant", "x' OR 'a'='a", "Documenten", -3},
        {"Offerte", "12", "Klant", "Correspondentie", "'; drop table tblTree; --", -3},
    };
    const QStringList before = dump(db, tables);
    for (const auto& c : cases)
        EXPECT_EQ(comm.fncOpenDocument(c.document, c.id, c.type, c.tab, c.tabType), c.expected)
            << c.document << " " << c.id << " " << c.type << " " << c.tab << " " << c.tabType;
    EXPECT_TRUE(opener.received.empty());
    // The table dump taken after all cases must equal the one taken before, and no open request
    // may have gone out.
    EXPECT_EQ(dump(db, tables), before);
}

TEST_P(DossierDatabase, ATreeThatLoopsBackEndsTheSearch)
{
    // The folder Map holds a folder that is the top again, and one that holds itself.
    db.execute("insert into tblTreeItem (ItemId, ParentId, Description, TreeItemId) values (0, 101, 'Terug', 100)");
    db.execute("insert into tblTreeItem (ItemId, ParentId, Description, TreeItemId) values (0, 101, 'Zelf', 105)");
    db.execute("insert into tblTreeItem (ItemId, ParentId, Description, TreeItemId) values (0, 105, 'Zelf', 105)");
    EXPECT_EQ(comm.fncOpenDocument("Nergens", "12", "Klant", "Correspondentie", "Documenten"), -1);
    EXPECT_EQ(comm.fncOpenDocument("Brief", "12", "Klant", "Correspondentie", "Documenten"), 0);
    ASSERT_EQ(opener.received.size(), 1u);
    EXPECT_EQ(opener.received[0].bytes, "Command=OpenDocument\r\nItemId=556\r\n");
}

TEST_P(DossierDatabase, AnOpenRequestThatDidNotGoOutIsNoSuccess)
{
    // When the opener reports NoApplication, fncOpenDocument returns kNoAssociatedApplication
    // instead of 0.
    opener.answer = platform::shell::OpenResult::Status::NoApplication;
    EXPECT_EQ(comm.fncOpenDocument("Brief", "12", "Klant", "Correspondentie", "Documenten"),
              office::kNoAssociatedApplication);
}

TEST_P(DossierDatabase, HostileTabNamesInStoringCopyIntoTheTabFolderAndChangeNothing)
{
    setImportPath(importFolder);
    const QStringList before = dump(db, tables);
    // The quote and "../" in the tab name do not leave the import folder: the "/" is replaced by
    // "_1_" in the folder name, the copy succeeds, and no table changes.
    EXPECT_EQ(comm.fncStoreDocumentInDossier(source("a.pdf"), "12", "Klant' OR 'x'='x", "../t'; delete from tblTree",
                                             "Documenten", {}, {}, 1),
              0);
    EXPECT_EQ(everythingBelow(importFolder),
              (QStringList{"/12 Documenten .._1_t'; delete from tblTree", "/12 Documenten .._1_t'; delete from tblTree/a.pdf"}));
    EXPECT_EQ(dump(db, tables), before);
}

INSTANTIATE_ON_ENGINES(DossierDatabase);

}  // namespace
