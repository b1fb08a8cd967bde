#include "admin/EchoOff.h"

#include <array>
#include <csignal>
#include <unistd.h>

namespace admin {
namespace {

// What the signal handler needs; a signal handler can reach no object. One
// guard at a time: a process asks one question at a time.
int g_fd = -1;
struct termios g_saved {};
constexpr std::array kSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
std::array<struct sigaction, kSignals.size()> g_previous{};

extern "C" void restoreAndRaise(int signal)
{
    ::tcsetattr(g_fd, TCSANOW, &g_saved);
    // End (or stop) the process as the signal would have without the guard.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    ::sigaction(signal, &plain, nullptr);
    ::raise(signal);
}

}  // namespace

EchoOff::EchoOff(int fd)
{
    struct termios settings {};
    if (g_fd >= 0 || ::tcgetattr(fd, &settings) != 0)
        return;
    g_fd = fd;
    g_saved = settings;
    m_installed = true;
    struct sigaction handler {};
    handler.sa_handler = restoreAndRaise;
    sigemptyset(&handler.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &handler, &g_previous[i]);
    settings.c_lflag &= ~tcflag_t(ECHO);
    settings.c_lflag |= ECHONL;
    m_active = ::tcsetattr(fd, TCSAFLUSH, &settings) == 0;
}

EchoOff::~EchoOff()
{
    if (!m_installed)
        return;
    ::tcsetattr(g_fd, TCSAFLUSH, &g_saved);
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_fd = -1;
}

}  // namespace admin
