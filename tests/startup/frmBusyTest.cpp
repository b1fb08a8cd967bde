/*
 * Tests the busy window while a scripted user interface is installed. Caption and text setters
 * reach the screen only at Refresh, and Refresh also lets pending events run. Allowing cancel
 * makes the window taller and shows a cancel button, and clicking it only emits Cancel. Refresh
 * also puts the stay-on-top hint back.
 */
#include "startup/frmBusy.h"

#include "platform/ui/ScriptedUserInterface.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class BusyWindowTest : public ::testing::Test {
protected:
    QLabel* label() { return busy.findChild<QLabel*>("lblText"); }
    QPushButton* cancel() { return busy.findChild<QPushButton*>("cmdCancel"); }

    platform::ui::ScriptedUserInterface scripted;
    // Members are built in declaration order, so the scripted interface is installed before busy
    // is constructed. They are destroyed in reverse, so busy goes first and the interface is
    // uninstalled after it.
    platform::ui::ScopedUserInterface installed{scripted};
    frmBusy busy;
};

TEST_F(BusyWindowTest, ShowsNewTextsAtTheNextRefresh)
{
    busy.setPrmCaption("Aanmaken database");
    busy.setPrmText("Bezig met het aanmaken van tabellen.");
    busy.Show();
    busy.Refresh();
    EXPECT_EQ(busy.windowTitle(), "Aanmaken database");
    EXPECT_EQ(label()->text(), "Bezig met het aanmaken van tabellen.");

    busy.setPrmText("Bezig met het aanmaken van indexen.");
    EXPECT_EQ(label()->text(), "Bezig met het aanmaken van tabellen.") << "no paint, no new text";
    busy.Refresh();
    EXPECT_EQ(label()->text(), "Bezig met het aanmaken van indexen.");
    EXPECT_GT(scripted.doEventsCount(), 0) << "a paint lets pending events run";
    busy.Unload();
    EXPECT_FALSE(busy.isVisible());
}

TEST_F(BusyWindowTest, GrowsToShowTheCancelButton)
{
    busy.Show();
    busy.Refresh();
    const int plain = busy.height();
    EXPECT_FALSE(cancel()->isVisible());

    busy.setAllowCancel(true);
    busy.Refresh();
    EXPECT_TRUE(cancel()->isVisible());
    EXPECT_EQ(cancel()->text(), "Annuleren");
    // Heights are compared as a ratio, not in pixels. 1680/1170 is about 1.436, and with the 0.03
    // margin a plain height of 100 must grow to between about 141 and 147.
    EXPECT_NEAR(static_cast<double>(busy.height()) / plain, 1680.0 / 1170.0, 0.03);

    QSignalSpy cancelled(&busy, &frmBusy::Cancel);
    cancel()->click();
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_TRUE(busy.isVisible()) << "the owner decides what a cancel means";
}

TEST_F(BusyWindowTest, StaysAboveOtherWindows)
{
    busy.Show();
    // The hint is cleared and the window shown again by hand. This proves Refresh restores the
    // hint, rather than Show having set it once.
    busy.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    busy.show();
    busy.Refresh();
    EXPECT_TRUE(busy.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(busy.isVisible());
}

}  // namespace
