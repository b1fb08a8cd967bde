/*
 * Declares a test double for the user interface that keeps its calls, status lines and doEvents
 * count for later checks, and takes its answers from two queues.
 */
#pragma once

#include "platform/ui/UserInterface.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace platform::ui {

// For tests: records every call and answers from a queue (the default button
// when the queue is empty).
class ScriptedUserInterface : public UserInterface {
public:
    struct Call {
        enum class Kind { MsgBox, InputBox } kind;
        QString text;
        // Stays 0 for input boxes, which have no style.
        int style = 0;
        QString title;
    };

    // Each queued answer serves one later msgBox, first queued first; inputBox never takes them.
    void queueAnswer(int answer) { m_answers.push_back(answer); }
    void queueInput(const QString& text) { m_inputs.push_back(text); }

    const std::vector<Call>& calls() const { return m_calls; }
    QStringList messages() const;
    int doEventsCount() const { return m_doEvents; }

    int msgBox(const QString& text, int style, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    void doEvents() override { ++m_doEvents; }
    void status(const QString& line) override { m_statusLines << line; }
    const QStringList& statusLines() const { return m_statusLines; }
    // False unless a test sets it, like the console interface.
    bool canShowWindows() const override { return m_canShowWindows; }
    void setCanShowWindows(bool can) { m_canShowWindows = can; }

private:
    std::vector<Call> m_calls;
    std::deque<int> m_answers;
    std::deque<QString> m_inputs;
    // Counts calls only; no events are run.
    int m_doEvents = 0;
    QStringList m_statusLines;
    bool m_canShowWindows = false;
};

}  // namespace platform::ui
