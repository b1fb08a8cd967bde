/*
 * Gives the engines a user interface for the command-line program: messages are recorded and
 * printed, questions get their defaults, and status lines go to an optional listener.
 */
#include "admin/AdminUserInterface.h"

#include "admin/DatabaseName.h"

namespace admin {

int AdminUserInterface::msgBox(const QString& text, int style, const QString& title)
{
    // Title and text become one line with secrets removed.
    const QString line = withoutSecrets((title.isEmpty() ? QString() : title + QStringLiteral(": ")) + text).simplified();
    m_messages << line;
    m_err << "velodrix-db: " << line << '\n';
    m_err.flush();
    return platform::ui::defaultAnswer(style);
}

QString AdminUserInterface::inputBox(const QString&, const QString&, const QString& defaultText)
{
    return defaultText;
}

void AdminUserInterface::status(const QString& line)
{
    if (m_statusListener)
        m_statusListener(line);
}

}  // namespace admin
