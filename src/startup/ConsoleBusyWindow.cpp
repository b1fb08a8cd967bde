/*
 * On each refresh it writes caption and text as one status line, but only while shown and only
 * when that line differs from the last one it wrote.
 */
#include "startup/ConsoleBusyWindow.h"

#include "platform/ui/UserInterface.h"

void ConsoleBusyWindow::Refresh()
{
    if (!m_shown)
        return;
    const QString line = prmCaption() + QStringLiteral(": ") + prmText();
    if (line == m_lastLine)
        return;
    m_lastLine = line;
    platform::ui::current().status(line);
}
