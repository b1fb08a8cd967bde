#pragma once

#include "platform/ui/UserInterface.h"

#include <QStringList>
#include <QTextStream>

#include <functional>

namespace admin {

// The user interface the engines see while velodrix-db runs them: nobody
// answers questions (each gets its default button), messages become lines
// on the error stream, and the busy windows' texts go to a listener (the
// progress display) instead of the screen.
class AdminUserInterface final : public platform::ui::UserInterface {
public:
    explicit AdminUserInterface(QTextStream& err) : m_err(err) {}

    int msgBox(const QString& text, int style, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    void doEvents() override {}
    void status(const QString& line) override;
    bool canShowWindows() const override { return false; }

    void setStatusListener(std::function<void(const QString&)> listener) { m_statusListener = std::move(listener); }
    // The messages an engine reported, one line each ("title: text").
    const QStringList& messages() const { return m_messages; }

private:
    QTextStream& m_err;
    QStringList m_messages;
    std::function<void(const QString&)> m_statusListener;
};

}  // namespace admin
