#pragma once

#include "platform/ui/UserInterface.h"

#include <QTextStream>

#include <functional>
#include <optional>

namespace platform::ui {

// For a machine without a display: messages go to standard error; questions
// are asked on the terminal, or answered with their default button (and the
// answer said) when no one can type.
class ConsoleUserInterface final : public UserInterface {
public:
    ConsoleUserInterface();
    // For tests: where messages go, and the lines typed (nullopt when no one can type).
    ConsoleUserInterface(QTextStream& out, std::function<std::optional<QString>()> readLine);

    int msgBox(const QString& text, int style, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    void doEvents() override;
    void status(const QString& line) override;
    bool canShowWindows() const override { return false; }

private:
    QTextStream m_stderr;
    QTextStream& m_out;
    std::function<std::optional<QString>()> m_readLine;
};

}  // namespace platform::ui
