#include "startup/ConsoleBusyWindow.h"

#include "platform/ui/UserInterface.h"

void ConsoleBusyWindow::Refresh()
{
    if (!m_shown)
        return;
    const QString line = m_caption + QStringLiteral(": ") + m_text;
    if (line == m_lastLine)
        return;
    m_lastLine = line;
    platform::ui::current().status(line);
}
