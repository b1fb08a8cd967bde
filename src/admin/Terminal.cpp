/*
 * Asks questions on the console. Prompts go straight to the standard error descriptor and answers
 * come from the standard input descriptor through raw read and write, with no buffered stream in
 * between. readSecret turns echo off for the length of the call and asks only when that worked.
 */
#include "admin/Terminal.h"

#include "admin/EchoOff.h"

#include <QByteArray>

#include <cerrno>
#include <unistd.h>

namespace admin {
namespace {

void writePrompt(const QString& prompt)
{
    const QByteArray bytes = prompt.toLocal8Bit();
    // Loops because write may take fewer bytes than asked. An interrupted call is retried; any
    // other failure, or a zero write, gives up on the prompt without reporting it.
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t n = ::write(STDERR_FILENO, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += n;
    }
}

// Byte by byte, so that nothing after the line is taken from the input.
std::optional<QString> readInputLine()
{
    QByteArray line;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        // At end of input a partial line is still returned as the answer; only an empty one reads
        // as no answer.
        if (n <= 0)
            return line.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromLocal8Bit(line));
        if (c == '\n')
            break;
        line += c;
    }
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

}  // namespace

bool ConsoleTerminal::available()
{
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1;
}

std::optional<QString> ConsoleTerminal::readLine(const QString& prompt)
{
    writePrompt(prompt);
    return readInputLine();
}

std::optional<QString> ConsoleTerminal::readSecret(const QString& prompt)
{
    const EchoOff quiet(STDIN_FILENO);
    // A terminal that would show it is not asked.
    if (!quiet.active())
        return std::nullopt;
    writePrompt(prompt);
    return readInputLine();
}

}  // namespace admin
