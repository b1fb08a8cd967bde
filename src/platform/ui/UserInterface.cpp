#include "platform/ui/UserInterface.h"

#include "platform/ui/ConsoleUserInterface.h"

namespace platform::ui {
namespace {

UserInterface*& installed()
{
    static UserInterface* ui = nullptr;
    return ui;
}

}  // namespace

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
    if (UserInterface* ui = installed())
        return *ui;
    static ConsoleUserInterface console;
    return console;
}

ScopedUserInterface::ScopedUserInterface(UserInterface& ui) : m_previous(installed())
{
    installed() = &ui;
}

ScopedUserInterface::~ScopedUserInterface()
{
    installed() = m_previous;
}

}  // namespace platform::ui
