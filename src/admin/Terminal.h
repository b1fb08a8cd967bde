#pragma once

#include <QString>

#include <optional>

namespace admin {

// The person at the terminal, for the few questions velodrix-db asks there
// (a password the server wants, whether to remove a lock). Commands get none
// when standard input is not a terminal, and then never wait for an answer.
class Terminal {
public:
    virtual ~Terminal() = default;
    // The line typed after `prompt`, without its line end; nothing at the end of the input.
    virtual std::optional<QString> readLine(const QString& prompt) = 0;
    // The same, typed without being shown.
    virtual std::optional<QString> readSecret(const QString& prompt) = 0;
};

// Questions on standard error, answers from standard input (a terminal).
class ConsoleTerminal final : public Terminal {
public:
    // Whether standard input and standard error are both a terminal.
    static bool available();

    std::optional<QString> readLine(const QString& prompt) override;
    std::optional<QString> readSecret(const QString& prompt) override;
};

}  // namespace admin
