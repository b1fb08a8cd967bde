/*
 * Gives a style's default answer, kYes for both yes/no button sets and kOk otherwise, and the
 * program's interface: an installed one, else a shared console interface.
 */
#include "platform/ui/UserInterface.h"

#include "platform/ui/ConsoleUserInterface.h"

namespace platform::ui {

int defaultAnswer(int style)
{
    switch (style & style::kButtonMask) {
    case style::kYesNoCancel:
    case style::kYesNo:
        return answer::kYes;
    default:
        return answer::kOk;
    }
}

UserInterface& current()
{
    if (UserInterface* ui = ScopedUserInterface::installed())
        return *ui;
    static ConsoleUserInterface console;
    return console;
}

}  // namespace platform::ui
