/*
 * Tests clsConnect as an add-in in in-memory Word and Outlook hosts. AddInTest points
 * XDG_CACHE_HOME at a temporary folder, so the work folder belongs to the test. It also scripts
 * the answers to message boxes and installs a RecordingOpener, which keeps each handed-over
 * command file's path and bytes and answers with a chosen status. The Word tests attach the host,
 * add the main button, click it, and check the saved document, the StoreDocument command file and
 * how names are chosen. The Outlook tests cover saving selected mails, the contacts button, the
 * contact window's bar and the OpenOrCreateDossier command; a command file that nobody received is
 * kept and never reused.
 */
#include "office/clsConnect.h"

#include "office/CommandFileHandOver.h"
#include "office/CommandTestSupport.h"
#include "office/FileHandling.h"
#include "platform/officemodel/InMemoryOutlook.h"
#include "platform/officemodel/InMemoryWord.h"
#include "platform/officemodel/OfficeError.h"
#include "platform/shell/FileOpener.h"
#include "platform/ui/ScriptedUserInterface.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

using namespace platform::officemodel;
namespace ui = platform::ui;

namespace {

// Splits on CR LF and drops the empty piece after the final CR LF, so "a\r\nb\r\n" gives {"a",
// "b"}.
QStringList crlfLines(const QByteArray& bytes)
{
    // Every line, the last included, ends in CR LF.
    EXPECT_TRUE(bytes.endsWith("\r\n")) << bytes.toStdString();
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

class AddInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The work folder lies below the user's cache folder: one of the test's own.
        ASSERT_TRUE(cacheHome.isValid());
        // The old value is kept for TearDown; a null value means the variable was unset, and
        // TearDown then unsets it again.
        previousCacheHome = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", cacheHome.path().toLocal8Bit());
        // The work folder is asked for after the variable changes, so it must lie under cacheHome.
        // It must end in '/' because the tests append file names to it directly.
        work = FileHandling::fncGetWorkFolder();
        ASSERT_TRUE(work.startsWith(cacheHome.path() + u'/')) << work.toStdString();
        ASSERT_TRUE(work.endsWith(u'/'));
    }
    void TearDown() override
    {
        if (previousCacheHome.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", previousCacheHome);
    }

    // Returns the "Velodrix" control of the host's Standard bar, or null when there is no Standard
    // bar.
    std::shared_ptr<MemoryButton> mainButton(MemoryCommandBars& bars)
    {
        auto standard = bars.bar(QStringLiteral("Standard"));
        return standard ? std::static_pointer_cast<MemoryButton>(standard->Controls()->Item(QStringLiteral("Velodrix")))
                        : nullptr;
    }

    QTemporaryDir cacheHome;
    QByteArray previousCacheHome;
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};
    // Stands in for the main application: keeps every command file as it was
    // at the moment of the hand-over.
    testsupport::RecordingOpener capture;
    // Sends command-file hand-overs to capture instead of a real application.
    platform::shell::ScopedFileOpener opener{capture};
    QString work;
    // Declared last, so connect is destroyed before the opener and the user interface it uses.
    clsConnect connect;
};

// ---- Word ----

class WordAddInTest : public AddInTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the work folder and the cache setting are in place before
        // the host gets its button.
        AddInTest::SetUp();
        connect.AttachHost(word);
        connect.AddMainButton();
        button = mainButton(*word->bars());
        ASSERT_NE(button, nullptr);
    }

    std::shared_ptr<MemoryWord> word = std::make_shared<MemoryWord>();
    std::shared_ptr<MemoryButton> button;
};

TEST_F(WordAddInTest, MainButtonSitsOnTheStandardBar)
{
    EXPECT_EQ(connect.glbButton(), button);
    EXPECT_EQ(button->Caption(), "Velodrix");
    EXPECT_EQ(button->Style(), 2);
    EXPECT_EQ(button->Tag(), "Velodrix button 1");
    EXPECT_EQ(button->OnAction(), "!<VelodrixAddIn.clsConnect>");
    EXPECT_TRUE(button->Visible());
    // Word offers no inspectors, so clsConnect keeps none.
    EXPECT_EQ(connect.glbInspectors(), nullptr);  // Word has none

    // A second start finds the button instead of adding one.
    connect.AddMainButton();
    // Still one control on the Standard bar after the second AddMainButton.
    EXPECT_EQ(word->bars()->bar("Standard")->Controls()->Count(), 1);

    // RemoveButtons deletes the button from the bar and clears glbButton.
    connect.RemoveButtons();
    EXPECT_EQ(connect.glbButton(), nullptr);
    EXPECT_EQ(word->bars()->bar("Standard")->Controls()->Count(), 0);
    EXPECT_TRUE(button->deleted());
}

TEST_F(AddInTest, WithoutAStandardBarTheButtonGoesOnTheDatabaseBar)
{
    auto word = std::make_shared<MemoryWord>();
    // The Standard bar is deleted before attaching, so AddMainButton falls back on the Database
    // bar.
    word->bars()->bar("Standard")->Delete();
    connect.AttachHost(word);
    connect.AddMainButton();
    auto database = word->bars()->bar("Database");
    ASSERT_EQ(database->Controls()->Count(), 1);
    EXPECT_EQ(connect.glbButton(), database->controls()->button(1));

    // Detached from its host, a click finds no host and does nothing.
    word->openDocument("Brief.doc");
    // After DetachHost, glbApplication is null, and a click shows nothing and hands nothing over,
    // even with a document open.
    connect.DetachHost();
    EXPECT_EQ(connect.glbApplication(), nullptr);
    database->controls()->button(1)->click();
    EXPECT_TRUE(scripted.calls().empty());
    EXPECT_TRUE(capture.received.empty());
}

TEST_F(WordAddInTest, NoDocumentOnlyAsksForOne)
{
    // With no document there is one message of style 0 and no command file.
    button->click();
    EXPECT_EQ(scripted.messages(), QStringList{"Maak eerst een document aan dat u wilt opslaan!"});
    EXPECT_EQ(scripted.calls().at(0).style, 0);
    EXPECT_TRUE(capture.received.empty());
}

TEST_F(WordAddInTest, NoToTheQuestionWritesAndSavesNothing)
{
    auto document = word->openDocument("Brief.doc");
    // Answering No to the style-36 question leaves the document unsaved and open, and writes
    // nothing to the work folder.
    scripted.queueAnswer(ui::answer::kNo);
    button->click();
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].text, "Dit document wordt opgeslagen in een dossier en afgesloten. Wilt u dit?");
    EXPECT_EQ(scripted.calls()[0].style, 36);
    EXPECT_EQ(scripted.calls()[0].title, "Document opslaan in dossier?");
    EXPECT_TRUE(document->savedAs().isEmpty());
    EXPECT_FALSE(document->closed());
    EXPECT_TRUE(capture.received.empty());
    EXPECT_TRUE(QDir(work).entryList(QDir::Files).isEmpty());
}

TEST_F(WordAddInTest, TakenNamesGetDigitsAppendedOneAfterTheOther)
{
    // An empty Brief.doc is already in the work folder, so the first save must take another name.
    QFile taken(work + "Brief.doc");
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();

    // Digits are appended to the name last tried, not counted up. Brief.doc is taken, so the first
    // save is Brief1.doc. In the next round that name is taken too, which gives Brief12.doc, and
    // then Brief123.doc.
    const QStringList expected{"Brief1.doc", "Brief12.doc", "Brief123.doc"};
    for (const QString& savedName : expected) {
        auto document = word->openDocument("Brief.doc");
        // Closing the later document leaves Brief.doc as the one the click stores.
        auto other = word->openDocument("Notitie");  // the active one is the last opened
        other->Close();
        scripted.queueAnswer(ui::answer::kYes);
        button->click();

        const QString saved = work + savedName;
        EXPECT_EQ(document->savedAs(), QStringList{saved});
        EXPECT_TRUE(document->closed());
        ASSERT_FALSE(capture.received.empty());
        const auto& command = capture.received.back();
        // The command file is the saved name plus ".edf". Once the opener has taken it, the
        // command file is gone while the saved document stays.
        EXPECT_EQ(command.path, saved + ".edf");
        EXPECT_EQ(crlfLines(command.bytes), (QStringList{"Command=StoreDocument", "Document1=" + saved}));
        EXPECT_FALSE(QFile::exists(command.path));
        EXPECT_TRUE(QFile::exists(saved));
    }
    // The last message has style 48, and Word is hidden because no document is left open.
    EXPECT_EQ(scripted.messages().back(), "Vergeet niet om het juiste dossier te selecteren om het document op te slaan!");
    EXPECT_EQ(scripted.calls().back().style, 48);
    EXPECT_FALSE(word->Visible());
}

TEST_F(WordAddInTest, HostStaysVisibleWhileADocumentIsOpen)
{
    word->openDocument("Blijft.doc");
    auto stored = word->openDocument("Verslag.DOC");
    scripted.queueAnswer(ui::answer::kYes);
    button->click();
    // ".DOC" is saved as ".doc"; Word stays visible because Blijft.doc is still open.
    EXPECT_EQ(stored->savedAs(), QStringList{work + "Verslag.doc"});
    EXPECT_TRUE(word->Visible());
}

const QString kNotReceived = QStringLiteral(
    "De opdracht is niet bij Velodrix aangekomen. Start eerst Velodrix of controleer of Velodrix goed is ge\u00EFnstalleerd!");

TEST_F(WordAddInTest, ARequestNobodyReceivedKeepsTheDocumentOpenAndTheCommandFile)
{
    // Both statuses mean that nobody received the request.
    for (const auto status : {platform::shell::OpenResult::Status::NoApplication,
                              platform::shell::OpenResult::Status::NotStarted}) {
        capture.answer = status;
        word->setVisible(true);
        auto document = word->openDocument("Brief.doc");
        scripted.queueAnswer(ui::answer::kYes);
        const int before = static_cast<int>(scripted.calls().size());
        button->click();

        ASSERT_EQ(capture.received.size(), 1u);
        const QString commandFile = capture.received[0].path;
        // The command file is still on disk with exactly the bytes that were handed over.
        EXPECT_EQ(testsupport::readAll(commandFile), capture.received[0].bytes) << "the command file stays";
        EXPECT_FALSE(document->closed());
        EXPECT_EQ(word->openCount(), 1);
        EXPECT_TRUE(word->Visible());
        const QStringList shown = scripted.messages().mid(before);
        EXPECT_EQ(shown, (QStringList{"Dit document wordt opgeslagen in een dossier en afgesloten. Wilt u dit?",
                                      kNotReceived}));
        EXPECT_EQ(scripted.calls().back().style, 48);

        // The next request gets names of its own; the kept one stays as it was.
        capture.answer = platform::shell::OpenResult::Status::Opened;
        capture.received.clear();
        scripted.queueAnswer(ui::answer::kYes);
        button->click();
        ASSERT_EQ(capture.received.size(), 1u);
        EXPECT_NE(capture.received[0].path, commandFile);
        EXPECT_FALSE(QFile::exists(capture.received[0].path));
        EXPECT_TRUE(document->closed());
        EXPECT_EQ(scripted.messages().back(), "Vergeet niet om het juiste dossier te selecteren om het document op te slaan!");
        EXPECT_TRUE(QFile::exists(commandFile));
        capture.received.clear();
        // The work folder is emptied between rounds, so the second status starts from the same
        // names.
        for (const QString& file : QDir(work).entryList(QDir::Files))
            QFile::remove(work + file);
    }
}

TEST_F(WordAddInTest, AKeptCommandFileTakesItsDocumentsNameToo)
{
    // A command file kept from before, whose document has gone since.
    testsupport::writeFile(work + "Brief.doc.edf", "Command=StoreDocument\r\nDocument1=elders\r\n");
    auto document = word->openDocument("Brief.doc");
    scripted.queueAnswer(ui::answer::kYes);
    button->click();
    // Brief.doc itself is free, but Brief.doc.edf is taken, so both names move on: Brief1.doc and
    // Brief1.doc.edf; the old command file is not touched.
    EXPECT_EQ(document->savedAs(), QStringList{work + "Brief1.doc"});
    ASSERT_EQ(capture.received.size(), 1u);
    EXPECT_EQ(capture.received[0].path, work + "Brief1.doc.edf");
    EXPECT_EQ(testsupport::readAll(work + "Brief.doc.edf"), "Command=StoreDocument\r\nDocument1=elders\r\n");
}

TEST_F(WordAddInTest, DocumentNameCannotLeaveTheWorkFolder)
{
    // Slashes and line breaks each become a blank ("\r\n" gives two), which keeps the saved file
    // in the work folder and the command file at two lines.
    auto document = word->openDocument("../../buiten/Brief\r\nCommand=Evil.doc");
    scripted.queueAnswer(ui::answer::kYes);
    button->click();
    const QString saved = work + ".. .. buiten Brief  Command=Evil.doc";
    EXPECT_EQ(document->savedAs(), QStringList{saved});
    ASSERT_EQ(capture.received.size(), 1u);
    EXPECT_EQ(crlfLines(capture.received[0].bytes), (QStringList{"Command=StoreDocument", "Document1=" + saved}));
}

// ---- Outlook ----

class OutlookAddInTest : public AddInTest {
protected:
    void SetUp() override
    {
        AddInTest::SetUp();
        connect.AttachHost(outlook);
        connect.AddMainButton();
        // In Outlook the button sits on the explorer's bars.
        button = mainButton(*outlook->explorer()->bars());
        ASSERT_NE(button, nullptr);
    }

    std::shared_ptr<MemoryOutlook> outlook = std::make_shared<MemoryOutlook>();
    std::shared_ptr<MemoryButton> button;
};

TEST_F(OutlookAddInTest, SelectedMailsAreSavedAndListed)
{
    // Subjects become file names. ':', '/' and '\\' become blanks, so "RE: a/b\\c" gives "RE  a b
    // c". An empty subject gives "Leeg onderwerp" plus the item's place, here 2. All three go in
    // one start.edf, and no message is shown.
    auto first = MemoryItem::mail("Offerte");
    auto second = MemoryItem::mail("");
    auto third = MemoryItem::mail("RE: a/b\\c");
    outlook->explorer()->select({first, second, third});
    button->click();

    const QString one = work + "Offerte.msg";
    const QString two = work + "Leeg onderwerp 2.msg";
    const QString three = work + "RE  a b c.msg";
    EXPECT_EQ(first->savedAs(), QStringList{one});
    EXPECT_EQ(second->savedAs(), QStringList{two});
    EXPECT_EQ(third->savedAs(), QStringList{three});
    ASSERT_EQ(capture.received.size(), 1u);
    EXPECT_EQ(capture.received[0].path, work + "start.edf");
    EXPECT_EQ(crlfLines(capture.received[0].bytes),
              (QStringList{"Command=StoreDocument", "Document1=" + one, "Document2=" + two, "Document3=" + three}));
    EXPECT_FALSE(QFile::exists(work + "start.edf"));
    EXPECT_TRUE(scripted.messages().isEmpty());
}

TEST_F(OutlookAddInTest, MailsOfOneSubjectGetNamesOfTheirOwn)
{
    // One subject three times gives Offerte, Offerte1 and Offerte12, by the same appending of
    // digits.
    const std::vector<std::shared_ptr<MemoryItem>> mails{MemoryItem::mail("Offerte"), MemoryItem::mail("Offerte"),
                                                         MemoryItem::mail("Offerte")};
    outlook->explorer()->select({mails.begin(), mails.end()});
    button->click();

    const QStringList names{"Offerte.msg", "Offerte1.msg", "Offerte12.msg"};
    QStringList lines{"Command=StoreDocument"};
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(mails[i]->savedAs(), QStringList{work + names[i]});
        lines << QStringLiteral("Document%1=").arg(i + 1) + work + names[i];
    }
    ASSERT_EQ(capture.received.size(), 1u);
    EXPECT_EQ(crlfLines(capture.received[0].bytes), lines);
}

TEST_F(OutlookAddInTest, ARequestNobodyReceivedIsToldAndNeverOverwritten)
{
    auto button2 = std::static_pointer_cast<MemoryButton>(
        outlook->explorer()->bars()->bar("Standard")->Controls()->Add(kControlButton));
    // A second Standard-bar button handed to clsConnect becomes the contacts button.
    connect.setGlbButton2(button2);
    outlook->explorer()->select({MemoryItem::mail("Factuur"), MemoryItem::contact("Jan Smit", "E-JAN")});

    // Neither click is received, so start.edf and then start1.edf are kept. The next click takes
    // start12.edf without overwriting them, and success adds no message.
    capture.answer = platform::shell::OpenResult::Status::NoApplication;
    button->click();
    button2->click();
    ASSERT_EQ(capture.received.size(), 2u);
    EXPECT_EQ(capture.received[0].path, work + "start.edf");
    EXPECT_EQ(capture.received[1].path, work + "start1.edf");
    ASSERT_EQ(scripted.messages(), (QStringList{kNotReceived, kNotReceived}));
    EXPECT_EQ(scripted.calls().back().style, 48);
    for (const auto& kept : capture.received)
        EXPECT_EQ(testsupport::readAll(kept.path), kept.bytes) << kept.path.toStdString();

    capture.answer = platform::shell::OpenResult::Status::Opened;
    button->click();
    ASSERT_EQ(capture.received.size(), 3u);
    EXPECT_EQ(capture.received[2].path, work + "start12.edf");
    EXPECT_FALSE(QFile::exists(work + "start12.edf"));
    EXPECT_EQ(scripted.messages().size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(testsupport::readAll(capture.received[i].path), capture.received[i].bytes);
}

TEST_F(OutlookAddInTest, SubjectsCannotLeaveTheWorkFolderOrAddLines)
{
    // The same name cleaning as for Word document names applies to subjects.
    auto hostile = MemoryItem::mail("../../etc/passwd\r\nCommand=Evil");
    outlook->explorer()->select({hostile});
    button->click();
    const QString saved = work + ".. .. etc passwd  Command=Evil.msg";
    EXPECT_EQ(hostile->savedAs(), QStringList{saved});
    ASSERT_EQ(capture.received.size(), 1u);
    EXPECT_EQ(crlfLines(capture.received[0].bytes), (QStringList{"Command=StoreDocument", "Document1=" + saved}));
}

TEST_F(OutlookAddInTest, AFailingItemDoesNotStopTheOthers)
{
    // This mail has no properties, so its subject cannot be read. It is named "Leeg onderwerp 1"
    // after its place, and the next item is still saved.
    auto broken = std::make_shared<MemoryItem>(kMailItem, "MailItem", QMap<QString, QString>{});
    auto fine = MemoryItem::mail("Factuur");
    outlook->explorer()->select({broken, fine});
    button->click();
    ASSERT_EQ(capture.received.size(), 1u);
    EXPECT_EQ(crlfLines(capture.received[0].bytes),
              (QStringList{"Command=StoreDocument", "Document1=" + work + "Leeg onderwerp 1.msg",
                           "Document2=" + work + "Factuur.msg"}));
}

TEST_F(OutlookAddInTest, ContactsButtonWritesOneTriplePerContact)
{
    auto button2 = std::static_pointer_cast<MemoryButton>(
        outlook->explorer()->bars()->bar("Standard")->Controls()->Add(kControlButton));
    connect.setGlbButton2(button2);
    auto jan = MemoryItem::contact("Jan Smit", "E-JAN");
    auto mail = MemoryItem::mail("Offerte", "E-MAIL");
    auto piet = MemoryItem::contact("Piet de Vries", "E-PIET");
    piet->setProperty("ContactName", "Piet");
    outlook->explorer()->select({jan, mail, piet});
    // Only contacts give a Type, Key and Naam triple, and the mail is skipped. Naam takes the
    // ContactName property, as Piet's line shows.
    button2->click();

    ASSERT_EQ(capture.received.size(), 1u);
    EXPECT_EQ(capture.received[0].path, work + "start.edf");
    EXPECT_EQ(crlfLines(capture.received[0].bytes),
              (QStringList{"Command=OpenOrCreateDossier", "Type=Relatie", "Key=E-JAN", "Naam=Jan Smit", "Type=Relatie",
                           "Key=E-PIET", "Naam=Piet"}));

    // A name that cannot be read leaves its line out.
    piet->removeProperty("ContactName");
    // The same selection clicked again writes a second command file.
    button2->click();
    ASSERT_EQ(capture.received.size(), 2u);
    EXPECT_EQ(crlfLines(capture.received[1].bytes),
              (QStringList{"Command=OpenOrCreateDossier", "Type=Relatie", "Key=E-JAN", "Naam=Jan Smit", "Type=Relatie",
                           "Key=E-PIET"}));

    // RemoveButtons deletes the contacts button as well and clears glbButton2.
    connect.RemoveButtons();
    EXPECT_TRUE(button2->deleted());
    EXPECT_EQ(connect.glbButton2(), nullptr);
}

TEST_F(OutlookAddInTest, ContactWindowGetsTheBarAndAMailWindowHidesIt)
{
    ASSERT_NE(connect.glbInspectors(), nullptr);
    auto contact = MemoryItem::contact("Jan Smit", "E-JAN");
    // Opening a contact window sets glbInspector and glbContactItem. The window gets a "Velodrix"
    // bar at position 1 holding one "Open dossier" button.
    auto contactWindow = outlook->open(contact);
    EXPECT_EQ(connect.glbInspector(), contactWindow);
    EXPECT_EQ(connect.glbContactItem(), contact);

    auto bar = contactWindow->bars()->bar("Velodrix");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(connect.glbCommandBar(), bar);
    EXPECT_EQ(bar->Position(), 1);
    EXPECT_TRUE(bar->Visible());
    EXPECT_TRUE(bar->Enabled());
    ASSERT_EQ(bar->Controls()->Count(), 1);
    auto open = bar->controls()->button(1);
    EXPECT_EQ(connect.glbOpenButton(), open);
    EXPECT_EQ(open->Caption(), "Open dossier");
    EXPECT_EQ(open->Style(), 2);
    EXPECT_EQ(open->Tag(), "Velodrixbutton3");
    EXPECT_EQ(open->OnAction(), "!<VelodrixAddIn.clsConnect>");
    EXPECT_EQ(open->TooltipText(), "Open het bijbehorende dossier");
    EXPECT_TRUE(open->Visible());
    EXPECT_TRUE(open->Enabled());

    // A mail window that opens with a visible Velodrix bar loses that bar, and the contact
    // window's bar is hidden. glbContactItem still holds the contact.
    auto mailWindow = outlook->open(MemoryItem::mail("Offerte"), [](MemoryInspector& window) {
        window.bars()->Add("Velodrix", kBarTop)->setVisible(true);
    });
    EXPECT_EQ(connect.glbInspector(), mailWindow);
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(mailWindow->bars()->bar("Velodrix"), nullptr);
    EXPECT_EQ(connect.glbContactItem(), contact);

    // Other item classes get nothing.
    auto taskWindow = outlook->open(std::make_shared<MemoryItem>(48, "TaskItem", QMap<QString, QString>{}));
    EXPECT_EQ(taskWindow->bars()->bar("Velodrix"), nullptr);
}

TEST_F(OutlookAddInTest, ABarLeftFromBeforeIsEmptiedAndReused)
{
    // The window already has a Velodrix bar with two old buttons; it is emptied, given the one
    // Open dossier button and shown.
    auto window = outlook->open(MemoryItem::contact("Jan Smit", "E-JAN"), [](MemoryInspector& w) {
        auto old = w.bars()->Add("Velodrix", kBarTop);
        old->Controls()->Add(kControlButton)->setCaption("Oud 1");
        old->Controls()->Add(kControlButton)->setCaption("Oud 2");
    });
    auto bar = window->bars()->bar("Velodrix");
    ASSERT_EQ(bar->Controls()->Count(), 1);
    EXPECT_EQ(bar->controls()->button(1)->Caption(), "Open dossier");
    EXPECT_TRUE(bar->Visible());
}

// One address case: name is the test's name, and valueLines are the expected lines after
// "Status=".
struct OpenDossierCase {
    const char* name;
    MemoryItem::Address home;
    MemoryItem::Address business;
    QStringList valueLines;
};

class OpenDossierTest : public OutlookAddInTest, public ::testing::WithParamInterface<OpenDossierCase> {};

TEST_P(OpenDossierTest, SendsTheContactsAddress)
{
    const OpenDossierCase& c = GetParam();
    outlook->open(MemoryItem::contact("Jan Smit", "00000000ABCDEF", c.home, c.business));
    auto open = std::static_pointer_cast<MemoryButton>(connect.glbOpenButton());
    ASSERT_NE(open, nullptr);
    open->click();

    ASSERT_EQ(capture.received.size(), 1u);
    // The fixed lines come first; TabToOpen and Status are sent empty.
    QStringList expected{"Command=OpenOrCreateDossier", "Type=Outlook contacts Type", "Key=00000000ABCDEF", "TabToOpen=",
                         "Status="};
    expected << c.valueLines;
    EXPECT_EQ(crlfLines(capture.received[0].bytes), expected);
}

// A home address wins over a business one, a business address is used only when there is no home
// address, and neither gives just the name.
INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenDossierTest,
    ::testing::Values(
        OpenDossierCase{"HomeBeforeBusiness",
                        {"Dorpsstraat 1", "1234 AB", "Ede"},
                        {"Kantoorweg 9", "6711 ZZ", "Arnhem"},
                        {"Value1=Jan Smit", "Value2=Dorpsstraat 1", "Value3=1234 AB", "Value4=Ede"}},
        OpenDossierCase{"BusinessOnly",
                        {},
                        {"Kantoorweg 9", "6711 ZZ", "Arnhem"},
                        {"Value1=Jan Smit", "Value2=Kantoorweg 9", "Value3=6711 ZZ", "Value4=Arnhem"}},
        OpenDossierCase{"Neither", {}, {}, {"Value1=Jan Smit"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutlookAddInTest, ContactValuesOfSeveralLinesBecomeOneLine)
{
    // "\r\n" becomes two blanks, and a lone "\n" or tab becomes one: "Dorpsstraat 1\r\nAchterom"
    // gives "Dorpsstraat 1  Achterom", and "1234\tAB" gives "1234 AB".
    auto contact = MemoryItem::contact("Jan\nSmit", "E-JAN", {"Dorpsstraat 1\r\nAchterom", "1234\tAB", "Ede"});
    outlook->open(contact);
    std::static_pointer_cast<MemoryButton>(connect.glbOpenButton())->click();
    ASSERT_EQ(capture.received.size(), 1u);
    EXPECT_EQ(crlfLines(capture.received[0].bytes),
              (QStringList{"Command=OpenOrCreateDossier", "Type=Outlook contacts Type", "Key=E-JAN", "TabToOpen=",
                           "Status=", "Value1=Jan Smit", "Value2=Dorpsstraat 1  Achterom", "Value3=1234 AB",
                           "Value4=Ede"}));

    // The contacts button: the name becomes one line, a key of two lines is left out.
    auto button2 = std::static_pointer_cast<MemoryButton>(
        outlook->explorer()->bars()->bar("Standard")->Controls()->Add(kControlButton));
    connect.setGlbButton2(button2);
    // In the contacts command the name "Jan\r\nSmit" becomes "Jan  Smit". Piet's key spans two
    // lines, so only its Key line is left out.
    contact->setProperty("ContactName", "Jan\r\nSmit");
    auto other = MemoryItem::contact("Piet", "E-PIET\nCommand=Evil");
    outlook->explorer()->select({contact, other});
    button2->click();
    ASSERT_EQ(capture.received.size(), 2u);
    EXPECT_EQ(crlfLines(capture.received[1].bytes),
              (QStringList{"Command=OpenOrCreateDossier", "Type=Relatie", "Key=E-JAN", "Naam=Jan  Smit", "Type=Relatie",
                           "Naam=Piet"}));
}

TEST_F(OutlookAddInTest, OpenDossierThatNobodyReceivedIsTold)
{
    outlook->open(MemoryItem::contact("Jan Smit", "E-JAN"));
    // Not received: the message is shown and the command file stays on disk.
    capture.answer = platform::shell::OpenResult::Status::NoApplication;
    std::static_pointer_cast<MemoryButton>(connect.glbOpenButton())->click();
    EXPECT_EQ(scripted.messages(), QStringList{kNotReceived});
    ASSERT_EQ(capture.received.size(), 1u);
    EXPECT_EQ(testsupport::readAll(capture.received[0].path), capture.received[0].bytes);

    // A key of two lines still names no dossier: nothing is written.
    outlook->open(MemoryItem::contact("Piet", "E-PIET\r\nCommand=Evil"));
    EXPECT_THROW(std::static_pointer_cast<MemoryButton>(connect.glbOpenButton())->click(), office::CommandFileError);
    EXPECT_EQ(capture.received.size(), 1u);
}

TEST_F(OutlookAddInTest, OpenDossierFailuresReachTheHost)
{
    auto contact = MemoryItem::contact("Jan Smit", "E-JAN");
    outlook->open(contact);
    // FullName is removed after the window opened, so the click throws OfficeError out to the host
    // and nothing is handed over.
    contact->removeProperty("FullName");
    auto open = std::static_pointer_cast<MemoryButton>(connect.glbOpenButton());
    EXPECT_THROW(open->click(), OfficeError);
    EXPECT_TRUE(capture.received.empty());
}

}  // namespace
