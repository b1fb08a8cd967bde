/*
 * Shows the interface's message boxes and input prompts as modal Qt dialogs, mapping the numeric
 * style onto icons and standard buttons, and the pressed button back onto the answer numbers.
 */
#include "platform/ui/QtUserInterface.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace platform::ui {
namespace {

QString titleOrProgramName(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationName() : title;
}

}  // namespace

int QtUserInterface::msgBox(const QString& text, int style, const QString& title)
{
    QMessageBox box;
    box.setWindowTitle(titleOrProgramName(title));
    box.setText(text);
    // The low nibble holds the buttons and the high one the icon, so style 36 is kQuestion plus
    // kYesNo: a question icon with Yes and No.
    switch (style & style::kIconMask) {
    case style::kCritical: box.setIcon(QMessageBox::Critical); break;
    case style::kQuestion: box.setIcon(QMessageBox::Question); break;
    case style::kExclamation: box.setIcon(QMessageBox::Warning); break;
    case style::kInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (style & style::kButtonMask) {
    case style::kYesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case style::kYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return answer::kYes;
    case QMessageBox::No: return answer::kNo;
    case QMessageBox::Cancel: return answer::kCancel;
    // Any other result, such as Ok, maps to kOk.
    default: return answer::kOk;
    }
}

QString QtUserInterface::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    bool accepted = false;
    const QString text =
        QInputDialog::getText(nullptr, titleOrProgramName(title), prompt, QLineEdit::Normal, defaultText, &accepted);
    // A dismissed dialog gives the empty text even when the field held a default.
    return accepted ? text : QString();
}

void QtUserInterface::doEvents()
{
    QApplication::processEvents();
}

}  // namespace platform::ui
