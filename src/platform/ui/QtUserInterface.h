#pragma once

#include "platform/ui/UserInterface.h"

namespace platform::ui {

// Qt dialogs, for a program that runs with a display (needs a QApplication).
class QtUserInterface final : public UserInterface {
public:
    int msgBox(const QString& text, int style, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    void doEvents() override;
    void status(const QString&) override {}
    bool canShowWindows() const override { return true; }
};

}  // namespace platform::ui
