#include "office/clsVelodrixComm.h"

#include "office/CommandFileHandOver.h"
#include "office/CommandTestSupport.h"
#include "office/DossierFixture.h"
#include "office/VelodrixDbSource.h"
#include "platform/db/Connection.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "settings/clsSettings.h"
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

// A local product database reached through the data source "VelodrixDb", with
// one dossier ("Klant" 12) whose tab "Documenten"/"Correspondentie" holds the
// tree:  Brief (556)  and the folder Map with  Offerte (555).
class DossierDatabase : public ::testing::Test, protected testsupport::CommandRig {
protected:
    void SetUp() override
    {
        const QString file = dir.filePath(QStringLiteral("Velodrix.mdb"));
        platform::db::localfile::createEmptyDatabaseFile(file);
        odbc.defineVelodrixDb(QStringLiteral("Driver=Microsoft Access Driver (*.mdb)\nDBQ=%1\n").arg(file));
        db.open(QStringLiteral("VelodrixDb"));
        ASSERT_EQ(db.property(QStringLiteral("DBMS Name")).toString(), "ACCESS");
        testsupport::createDossierTables(db);
        importFolder = dir.filePath(QStringLiteral("import"));
        QDir().mkdir(importFolder);
        sources = dir.filePath(QStringLiteral("sources"));
        QDir().mkdir(sources);
    }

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
    QString tabFolder() const { return importFolder + QStringLiteral("/12 Documenten Correspondentie"); }
    QStringList stored(const QString& sub = {}) const
    {
        return QDir(tabFolder() + sub).entryList(QDir::Files, QDir::Name);
    }
    QStringList everythingBelow(const QString& folder) const
    {
        QStringList all;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            all << it.next().mid(folder.size());
        all.sort();
        return all;
    }
    long store(const QString& documents, const QString& names = {}, short overwrite = 0, const QString& folder = {})
    {
        return comm.fncStoreDocumentInDossier(documents, QStringLiteral("12"), QStringLiteral("Klant"),
                                              QStringLiteral("Correspondentie"), QStringLiteral("Documenten"), folder,
                                              names, overwrite);
    }

    const QStringList tables{"tblSettings", "tblDossierTypes", "tblDossierReference", "tblDossierRefTabs",
                             "tblDossierDbRelation", "tblDossierRelations", "tblTree", "tblTreeItem"};
    QTemporaryDir dir;
    PrivateOdbcConfiguration odbc;
    Connection db;
    QString importFolder;
    QString sources;
    clsVelodrixComm comm;
};

TEST_F(DossierDatabase, WithoutTheImportFolderSettingNothingIsCopied)
{
    EXPECT_EQ(store(source("Brief.pdf")), -1);
    EXPECT_TRUE(everythingBelow(importFolder).isEmpty());
}

TEST_F(DossierDatabase, ATargetNameWithoutExtensionTakesTheSourcesFromItsFirstDot)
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

TEST_F(DossierDatabase, StoresIntoASubFolderOfTheTab)
{
    setImportPath(importFolder + u'/');
    EXPECT_EQ(store(source("a.pdf"), {}, 0, QStringLiteral("Inkomend")), 0);
    EXPECT_EQ(stored(QStringLiteral("/Inkomend")), QStringList{"a.pdf"});
}

struct OverwriteCase {
    const char* name;
    short overwrite;
    std::vector<int> answers;
    QStringList expected;
    int questions;
};

class OverwriteModes : public DossierDatabase, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(OverwriteModes, DecideWhichDocumentsAlreadyInTheTabAreStored)
{
    setImportPath(importFolder);
    for (int answer : GetParam().answers)
        ui.queueAnswer(answer);
    // "Brief" and "Offerte" (in a sub-folder of the tree) are stored in the tab already.
    const QString documents = source("Brief.pdf") + u'\t' + source("Nieuw.pdf") + u'\t' + source("x.doc");
    EXPECT_EQ(store(documents, QStringLiteral("\t\tOfferte"), GetParam().overwrite), 0);
    EXPECT_EQ(stored(), GetParam().expected);
    ASSERT_EQ(static_cast<int>(ui.calls().size()), GetParam().questions);
    for (const auto& call : ui.calls()) {
        EXPECT_EQ(call.text, "Dit document bestaat al in het dossier, wilt u dit overschrijven?");
        EXPECT_EQ(call.title, "Bevestigen overschrijven document");
        EXPECT_EQ(call.style, platform::ui::style::kYesNo);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OverwriteModes,
    ::testing::Values(OverwriteCase{"StoreAll", 0, {}, {"Brief.pdf", "Nieuw.pdf", "Offerte.doc"}, 0},
                      OverwriteCase{"SkipPresent", 1, {}, {"Nieuw.pdf"}, 0},
                      OverwriteCase{"AskNo", 2, {platform::ui::answer::kNo, platform::ui::answer::kNo}, {"Nieuw.pdf"}, 2},
                      OverwriteCase{"AskYesThenNo", 2, {platform::ui::answer::kYes, platform::ui::answer::kNo},
                                    {"Brief.pdf", "Nieuw.pdf"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DossierDatabase, NamesThatLeaveTheImportFolderCopyNothing)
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

TEST_F(DossierDatabase, AFailedCopyIsNotCountedAsStored)
{
    setImportPath(importFolder);
    const QString a = source("a.pdf");
    EXPECT_EQ(store(a + u'\t' + sources + QStringLiteral("/missing.pdf") + u'\t' + source("c.pdf")),
              clsVelodrixComm::kErrFileAccess);
    EXPECT_EQ(stored(), QStringList{"a.pdf"});  // what came before the failure stays
}

TEST_F(DossierDatabase, OpensADocumentFoundInASubFolder)
{
    EXPECT_EQ(comm.fncOpenDocument("Offerte", "12", "Klant", "Correspondentie", "Documenten"), 0);
    ASSERT_EQ(opener.received.size(), 1u);
    EXPECT_EQ(opener.received[0].bytes, "Command=OpenDocument\r\nItemId=555\r\n");
    EXPECT_TRUE(cache.workFiles().isEmpty());
}

TEST_F(DossierDatabase, LookUpCodesTellWhereTheSearchEnded)
{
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
    EXPECT_EQ(dump(db, tables), before);
}

TEST_F(DossierDatabase, ATreeThatLoopsBackEndsTheSearch)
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

TEST_F(DossierDatabase, AnOpenRequestThatDidNotGoOutIsNoSuccess)
{
    opener.answer = platform::shell::OpenResult::Status::NoApplication;
    EXPECT_EQ(comm.fncOpenDocument("Brief", "12", "Klant", "Correspondentie", "Documenten"),
              office::kNoAssociatedApplication);
}

TEST_F(DossierDatabase, HostileTabNamesInStoringCopyIntoTheTabFolderAndChangeNothing)
{
    setImportPath(importFolder);
    const QStringList before = dump(db, tables);
    EXPECT_EQ(comm.fncStoreDocumentInDossier(source("a.pdf"), "12", "Klant' OR 'x'='x", "../t'; delete from tblTree",
                                             "Documenten", {}, {}, 1),
              0);
    EXPECT_EQ(everythingBelow(importFolder),
              (QStringList{"/12 Documenten .._1_t'; delete from tblTree", "/12 Documenten .._1_t'; delete from tblTree/a.pdf"}));
    EXPECT_EQ(dump(db, tables), before);
}

}  // namespace
