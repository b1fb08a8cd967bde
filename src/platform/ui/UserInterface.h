#pragma once

#include "platform/ScopedInstall.h"

#include <QString>

namespace platform::ui {

// Message box styles and answers in their classic numbering.
namespace style {
inline constexpr int kOkOnly = 0;
inline constexpr int kYesNoCancel = 3;
inline constexpr int kYesNo = 4;
inline constexpr int kCritical = 16;
inline constexpr int kQuestion = 32;
inline constexpr int kExclamation = 48;
inline constexpr int kInformation = 64;
inline constexpr int kButtonMask = 0x0F;
inline constexpr int kIconMask = 0xF0;
}  // namespace style

namespace answer {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
}  // namespace answer

// The first button of a style: what a user gets by pressing Enter.
int defaultAnswer(int style);

// Modal questions and messages to the user, and letting pending window events run.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // Shows text and waits for an answer; an empty title means the program's name.
    virtual int msgBox(const QString& text, int style = style::kOkOnly, const QString& title = {}) = 0;
    // The text typed, or the empty text when the user cancels.
    virtual QString inputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {}) = 0;
    virtual void doEvents() = 0;
    // A line of progress where no window can show it (the busy window's texts).
    virtual void status(const QString& line) = 0;
    // False when windows cannot be shown (no display): callers then report in text.
    virtual bool canShowWindows() const = 0;
};

// The program's user interface. Until one is installed it is the console one.
UserInterface& current();

// Installs a user interface for the lifetime of the object.
using ScopedUserInterface = ScopedInstall<UserInterface>;

}  // namespace platform::ui
