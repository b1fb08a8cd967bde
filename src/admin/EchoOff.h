#pragma once

#include <termios.h>

namespace admin {

// Turns the echo of a terminal off for the life of the object and puts it
// back afterwards, also when a signal (Ctrl-C, a hang-up, kill) ends the
// process meanwhile: the terminal is never left without echo.
class EchoOff {
public:
    explicit EchoOff(int fd);
    ~EchoOff();
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

    bool active() const { return m_active; }

private:
    bool m_installed = false;  // this guard saved the settings and holds the signals
    bool m_active = false;
};

}  // namespace admin
