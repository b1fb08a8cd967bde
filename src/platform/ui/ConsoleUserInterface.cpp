/*
 * Runs message boxes and input prompts as text on a stream, standard error by default, and reads
 * answers through a replaceable line reader. msgBox prints the heading and text, then for yes/no
 * styles keeps prompting until parseAnswer accepts a line; when the reader yields nothing it falls
 * back to defaultAnswer and prints the choice. inputBox asks once, and takes the default for no
 * input or an empty line.
 */
#include "platform/ui/ConsoleUserInterface.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

#include <unistd.h>

namespace platform::ui {
namespace {

// Yields nullopt when standard input is not a terminal or has reached its end, which makes the
// callers take their default.
std::optional<QString> readTerminalLine()
{
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    return QString::fromLocal8Bit(line.c_str());
}

QString answerName(int answer)
{
    switch (answer) {
    case answer::kYes: return QStringLiteral("Ja");
    case answer::kNo: return QStringLiteral("Nee");
    case answer::kCancel: return QStringLiteral("Annuleren");
    default: return QStringLiteral("OK");
    }
}

std::optional<int> parseAnswer(const QString& typed, int buttons)
{
    // Only the first letter counts after trimming and lowering, so " Yes " and "j" both give kYes
    // for a yes/no style; a word that fits none of the shown buttons gives nullopt.
    const QString word = typed.trimmed().toLower();
    if (word.isEmpty())
        return std::nullopt;
    const bool yesNo = buttons == style::kYesNo || buttons == style::kYesNoCancel;
    if (yesNo && (word.startsWith(u'j') || word.startsWith(u'y')))
        return answer::kYes;
    if (yesNo && word.startsWith(u'n'))
        return answer::kNo;
    if (buttons == style::kYesNoCancel && (word.startsWith(u'a') || word.startsWith(u'c')))
        return answer::kCancel;
    if (!yesNo && word == u"ok")
        return answer::kOk;
    return std::nullopt;
}

}  // namespace

// m_stderr is declared before m_out, so it is built before m_out binds to it.
ConsoleUserInterface::ConsoleUserInterface()
    : m_stderr(stderr), m_out(m_stderr), m_readLine(readTerminalLine)
{
}

ConsoleUserInterface::ConsoleUserInterface(QTextStream& out, std::function<std::optional<QString>()> readLine)
    : m_out(out), m_readLine(std::move(readLine))
{
}

int ConsoleUserInterface::msgBox(const QString& text, int style, const QString& title)
{
    const QString heading = title.isEmpty() ? QCoreApplication::applicationName() : title;
    m_out << (heading.isEmpty() ? QString() : heading + QStringLiteral(": ")) << text << Qt::endl;

    const int buttons = style & style::kButtonMask;
    // Any style without yes/no buttons needs no answer and returns kOk at once.
    if (buttons != style::kYesNo && buttons != style::kYesNoCancel)
        return answer::kOk;

    const QString choices = buttons == style::kYesNo ? QStringLiteral("[J]a/[N]ee") : QStringLiteral("[J]a/[N]ee/[A]nnuleren");
    for (;;) {
        m_out << choices << QStringLiteral("? ") << Qt::flush;
        const std::optional<QString> typed = m_readLine();
        if (!typed) {
            const int chosen = defaultAnswer(style);
            m_out << Qt::endl << QStringLiteral("(geen invoer mogelijk: %1 gekozen)").arg(answerName(chosen)) << Qt::endl;
            return chosen;
        }
        // An unrecognised line falls through, and the loop prints the choices again.
        if (const auto chosen = parseAnswer(*typed, buttons))
            return *chosen;
    }
}

QString ConsoleUserInterface::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    if (!title.isEmpty())
        m_out << title << QStringLiteral(": ");
    m_out << prompt << QStringLiteral(" [") << defaultText << QStringLiteral("] ") << Qt::flush;
    const std::optional<QString> typed = m_readLine();
    if (!typed) {
        m_out << Qt::endl << QStringLiteral("(geen invoer mogelijk: \"%1\" gekozen)").arg(defaultText) << Qt::endl;
        return defaultText;
    }
    return typed->isEmpty() ? defaultText : *typed;
}

void ConsoleUserInterface::status(const QString& line)
{
    m_out << line << Qt::endl;
}

void ConsoleUserInterface::doEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

}  // namespace platform::ui
