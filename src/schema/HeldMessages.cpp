/*
 * Queues message boxes while a Hold lives and shows them through the current interface when the
 * outermost Hold ends.
 */
#include "schema/HeldMessages.h"

#include "platform/ui/UserInterface.h"

#include <exception>

namespace schema {

void HeldMessages::show(const QString& text, int style, const QString& title)
{
    if (m_held)
        m_held->push_back({text, style, title});
    else
        platform::ui::current().msgBox(text, style, title);
}

// Only the Hold that finds nothing held owns the queue, so inner Holds neither start it nor flush
// it.
HeldMessages::Hold::Hold(HeldMessages& messages) : m_messages(messages), m_outer(!messages.m_held)
{
    if (m_outer)
        m_messages.m_held.emplace();
}

HeldMessages::Hold::~Hold()
{
    if (!m_outer)
        return;
    std::vector<Message> held = std::move(*m_messages.m_held);
    // Resetting first makes show display each message instead of queueing it again.
    m_messages.m_held.reset();
    for (const Message& message : held) {
        try {
            m_messages.show(message.text, message.style, message.title);
        } catch (const std::exception&) {
            // A user interface that fails cannot show the rest either.
            return;
        }
    }
}

}  // namespace schema
