#include "startup/ApplicationStart.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace {

// The standard buttons read as the Dutch questions above them do.
TEST(ApplicationStart, StandardButtonsSpeakDutch)
{
    const std::unique_ptr<QTranslator> toolkitTexts = ApplicationStart::installToolkitTranslations();
    ASSERT_NE(toolkitTexts, nullptr) << "no qtbase_nl.qm (Debian: qt6-translations-l10n)";

    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } cases[] = {
        {QMessageBox::Yes, "Ja"},
        {QMessageBox::No, "Nee"},
        {QMessageBox::Cancel, "Annuleren"},
        {QMessageBox::Open, "Openen"},
    };
    QMessageBox box;
    for (const auto& c : cases)
        box.addButton(c.button);
    for (const auto& c : cases)
        EXPECT_EQ(box.button(c.button)->text().remove(u'&'), QString::fromUtf8(c.text));
}

// Taskbars match the windows to the menu entry by its name, and show its icon.
TEST(ApplicationStart, WindowsCarryTheIconAndTheNameOfTheMenuEntry)
{
    ApplicationStart::setDesktopIdentity();

    EXPECT_EQ(QGuiApplication::desktopFileName(), "nl.velodrix.DbSetup");
    const QPixmap icon = QApplication::windowIcon().pixmap(48, 48);
    ASSERT_FALSE(icon.isNull()) << "the SVG icon does not render (Debian: libqt6svg6)";
    EXPECT_EQ(icon.size(), QSize(48, 48));
}

}  // namespace
