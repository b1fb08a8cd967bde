/*
 * Records each box call, then answers from the queued answers or inputs, front first, and falls
 * back to the defaults once a queue runs dry.
 */
#include "platform/ui/ScriptedUserInterface.h"

#include <QStringList>

namespace platform::ui {

QStringList ScriptedUserInterface::messages() const
{
    // Holds the texts of every recorded call, so input prompts appear among the messages too.
    QStringList texts;
    for (const auto& call : m_calls)
        texts << call.text;
    return texts;
}

int ScriptedUserInterface::msgBox(const QString& text, int style, const QString& title)
{
    m_calls.push_back({Call::Kind::MsgBox, text, style, title});
    if (m_answers.empty())
        return defaultAnswer(style);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QString ScriptedUserInterface::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    m_calls.push_back({Call::Kind::InputBox, prompt, 0, title});
    if (m_inputs.empty())
        return defaultText;
    const QString text = m_inputs.front();
    m_inputs.pop_front();
    return text;
}

}  // namespace platform::ui
