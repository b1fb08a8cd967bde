/*
 * Checks the in-memory office object model. Lookups by name ignore letter case and throw
 * kInvalidCall when nothing matches. Deleted objects, and controls of a deleted bar, throw
 * kObjectGone. Members that a host does not have throw kNoSuchMember. Click and new-inspector
 * handlers run only while their Subscription lives, and MemoryWord documents can be saved to disk
 * and closed. errorNumberOf turns each expected OfficeError into its number, so one EXPECT_EQ
 * checks both that the call throws and which code it throws.
 */
#include "platform/officemodel/InMemoryOutlook.h"
#include "platform/officemodel/InMemoryWord.h"
#include "platform/officemodel/OfficeError.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace platform::officemodel;

namespace {

// Returns 0 when the call does not throw, so a missing throw fails as 0 against the expected
// number; exceptions of other types are not caught here.
int errorNumberOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const OfficeError& error) {
        return error.number();
    }
    return 0;
}

TEST(InMemoryCommandBars, NamedLookupsFailForMissingEntries)
{
    auto bars = std::make_shared<MemoryCommandBars>();
    EXPECT_EQ(errorNumberOf([&] { bars->Item("Velodrix"); }), OfficeError::kInvalidCall);
    auto bar = bars->Add("Velodrix", kBarTop);
    // The lookup ignores letter case, and a bar that has just been added starts out not visible.
    EXPECT_EQ(bars->Item("VELODRIX"), bar);
    EXPECT_FALSE(bar->Visible());
    // A second bar whose name differs only in letter case is refused instead of being added.
    EXPECT_EQ(errorNumberOf([&] { bars->Add("velodrix", kBarTop); }), OfficeError::kInvalidCall);

    auto controls = bar->Controls();
    EXPECT_EQ(errorNumberOf([&] { controls->Item("Open dossier"); }), OfficeError::kInvalidCall);
    EXPECT_EQ(errorNumberOf([&] { controls->Add(10); }), OfficeError::kInvalidCall);
    auto button = controls->Add(kControlButton);
    button->setCaption("Open dossier");
    EXPECT_EQ(controls->Item("open dossier"), button);
    // Numeric lookups count from 1, so with one control index 2 is already out of range.
    EXPECT_EQ(controls->Item(1), button);
    EXPECT_EQ(errorNumberOf([&] { controls->Item(2); }), OfficeError::kInvalidCall);
}

TEST(InMemoryCommandBars, DeletedObjectsRefuseEveryMember)
{
    auto bars = std::make_shared<MemoryCommandBars>();
    auto bar = bars->Add("Velodrix", kBarTop);
    auto first = bar->Controls()->Add(kControlButton);
    auto second = bar->Controls()->Add(kControlButton);
    // Deleting the first control moves the second to index 1, and the deleted control throws on
    // every member, setters included.
    first->Delete();
    EXPECT_EQ(bar->Controls()->Count(), 1);
    EXPECT_EQ(bar->Controls()->Item(1), second);
    EXPECT_EQ(errorNumberOf([&] { first->setVisible(false); }), OfficeError::kObjectGone);

    // Deleting the bar also removes it from the name lookup, and its remaining controls then throw
    // kObjectGone as well.
    bar->Delete();
    EXPECT_EQ(bars->bar("Velodrix"), nullptr);
    EXPECT_EQ(errorNumberOf([&] { bar->setVisible(true); }), OfficeError::kObjectGone);
    EXPECT_EQ(errorNumberOf([&] { second->Caption(); }), OfficeError::kObjectGone);
}

TEST(InMemoryCommandBars, ClicksReachConnectedHandlersOnly)
{
    auto bar = std::make_shared<MemoryCommandBars>()->Add("Standard", kBarTop);
    auto button = std::static_pointer_cast<MemoryButton>(bar->Controls()->Add(kControlButton));
    int clicks = 0;
    Subscription subscription = button->onClick([&](CommandBarButton& ctrl, bool&) {
        EXPECT_EQ(&ctrl, button.get());
        ++clicks;
    });
    button->click();
    // Resetting the subscription disconnects the handler, so only the first of the two clicks is
    // counted.
    subscription.reset();
    button->click();
    EXPECT_EQ(clicks, 1);
}

TEST(InMemoryOutlook, LateBoundMembersFailWhereTheHostHasNone)
{
    auto outlook = std::make_shared<MemoryOutlook>();
    // The application object itself has no command bars; the "Standard" bar is reached through the
    // active explorer.
    EXPECT_EQ(outlook->CommandBars(), nullptr);
    EXPECT_NE(outlook->ActiveExplorer()->CommandBars()->Item("Standard"), nullptr);
    EXPECT_EQ(errorNumberOf([&] { outlook->documents(); }), OfficeError::kNoSuchMember);
    auto mail = MemoryItem::mail("Offerte");
    EXPECT_EQ(mail->Subject(), "Offerte");
    EXPECT_EQ(errorNumberOf([&] { mail->FullName(); }), OfficeError::kNoSuchMember);

    auto contact = MemoryItem::contact("Jan Smit", "E1", {"Dorpsstraat 1", "1234 AB", "Ede"});
    EXPECT_EQ(contact->Class(), kContactItem);
    // The street, then CRLF, then the postcode and city joined by a space; an address that was
    // never given reads as empty.
    EXPECT_EQ(contact->HomeAddress(), "Dorpsstraat 1\r\n1234 AB Ede");
    EXPECT_EQ(contact->BusinessAddress(), "");
}

TEST(InMemoryOutlook, OpenedWindowsAreAnnounced)
{
    auto outlook = std::make_shared<MemoryOutlook>();
    std::vector<std::shared_ptr<Inspector>> seen;
    Subscription subscription =
        outlook->Inspectors()->onNewInspector([&](std::shared_ptr<Inspector> inspector) { seen.push_back(inspector); });
    auto contact = MemoryItem::contact("Jan Smit", "E1");
    auto window = outlook->open(contact);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], window);
    EXPECT_EQ(seen[0]->CurrentItem(), contact);
}

TEST(InMemoryWord, DocumentsSaveAndClose)
{
    QTemporaryDir dir;
    auto word = std::make_shared<MemoryWord>();
    EXPECT_EQ(word->documents()->Count(), 0);
    // With no document open, activedocument throws kInvalidCall, while Inspectors, which
    // MemoryWord lacks, throws kNoSuchMember.
    EXPECT_EQ(errorNumberOf([&] { word->activedocument(); }), OfficeError::kInvalidCall);
    EXPECT_EQ(errorNumberOf([&] { word->Inspectors(); }), OfficeError::kNoSuchMember);

    word->openDocument("Brief.doc", "inhoud");
    auto active = word->activedocument();
    EXPECT_EQ(active->Name(), "Brief.doc");
    // SaveAs writes the document's text to the path and renames the document after that path's
    // file name.
    active->SaveAs(dir.filePath("Brief1.doc"));
    EXPECT_EQ(active->Name(), "Brief1.doc");
    QFile saved(dir.filePath("Brief1.doc"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "inhoud");

    // Closing removes the document from documents and leaves the old reference throwing
    // kObjectGone.
    active->Close();
    EXPECT_EQ(word->documents()->Count(), 0);
    EXPECT_EQ(errorNumberOf([&] { active->Name(); }), OfficeError::kObjectGone);
}

}  // namespace
