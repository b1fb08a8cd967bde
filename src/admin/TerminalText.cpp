#include "admin/TerminalText.h"

namespace admin {

QString escapedForTerminal(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\n':
            shown += QStringLiteral("\\n");
            continue;
        case u'\r':
            shown += QStringLiteral("\\r");
            continue;
        case u'\t':
            shown += QStringLiteral("\\t");
            continue;
        default:
            break;
        }
        // Control characters (ESC, BEL, the C1 range) and invisible format
        // characters (direction overrides) would act on the terminal or hide
        // what follows them.
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else if (c.category() == QChar::Other_Format || c.category() == QChar::Separator_Line ||
                 c.category() == QChar::Separator_Paragraph)
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

}  // namespace admin
