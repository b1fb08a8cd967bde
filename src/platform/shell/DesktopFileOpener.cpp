/*
 * Starts the default application for one file and waits a bounded time for it to end.
 * DesktopFileOpener::open settles the MIME type and the application, builds the command line and
 * hands it to runAndWait. runAndWait forks a watcher process, and the watcher forks the handler
 * and polls it until it exits or the wait runs out. A failed chdir, fork or execve sends its errno
 * back over a close-on-exec pipe, so end of file with no data means the program started. The
 * caller reaps only the watcher.
 */
#include "platform/shell/DesktopFileOpener.h"

#include "platform/shell/DefaultApplication.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::shell {
namespace {

class Pipe {
public:
    // O_CLOEXEC closes the handler's copy of the write end when execve succeeds; that closing is
    // what lets the reader see end of file.
    Pipe() { m_ok = ::pipe2(m_fds, O_CLOEXEC) == 0; }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool ok() const { return m_ok; }
    int readEnd() const { return m_fds[0]; }
    int writeEnd() const { return m_fds[1]; }
    void closeRead() { closeOne(m_fds[0]); }
    void closeWrite() { closeOne(m_fds[1]); }

private:
    // Sets the descriptor to -1 so that an explicit close followed by the destructor does not
    // close it twice.
    static void closeOne(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int m_fds[2] = {-1, -1};
    bool m_ok = false;
};

// A monotonic clock keeps changes to the wall clock from stretching or cutting the wait.
long long monotonicMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Runs in the forked watcher process: only async-signal-safe calls from here on.
[[noreturn]] void watchHandler(const char* program, char* const* argv, const char* workingDirectory, int errorPipe,
                               long long waitMs)
{
    const pid_t handler = ::fork();
    if (handler == 0) {
        if (workingDirectory && ::chdir(workingDirectory) != 0) {
            const int error = errno;
            [[maybe_unused]] ssize_t n = ::write(errorPipe, &error, sizeof error);
            ::_exit(127);
        }
        ::execve(program, argv, environ);
        // Reached only when execve failed.
        const int error = errno;
        [[maybe_unused]] ssize_t n = ::write(errorPipe, &error, sizeof error);
        ::_exit(127);
    }
    if (handler < 0) {
        const int error = errno;
        [[maybe_unused]] ssize_t n = ::write(errorPipe, &error, sizeof error);
        ::_exit(127);
    }
    ::close(errorPipe);
    const long long deadline = monotonicMs() + waitMs;
    for (;;) {
        int status = 0;
        // Polls every 10 ms without blocking. The watcher leaves when the handler has been reaped
        // or when waitpid fails for any reason other than EINTR.
        const pid_t done = ::waitpid(handler, &status, WNOHANG);
        if (done == handler || (done < 0 && errno != EINTR))
            ::_exit(0);
        if (monotonicMs() >= deadline)
            ::_exit(0);  // still running: it goes on alone, adopted by the system
        const timespec pause{0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

}  // namespace

QString runAndWait(const QStringList& commandLine, const QString& workingDirectory, std::chrono::milliseconds wait)
{
    if (commandLine.isEmpty())
        return QStringLiteral("empty command line");
    QString program = commandLine.front();
    // A bare name is searched for in PATH. An empty result, or a path that is not executable, is
    // reported under the name as given.
    if (!program.contains(u'/'))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return QStringLiteral("program not found: %1").arg(commandLine.front());

    // Everything the forked processes need is prepared before the fork.
    std::vector<std::string> arguments;
    for (const QString& argument : commandLine)
        arguments.push_back(argument.toLocal8Bit().toStdString());
    // argv[0] becomes the resolved path rather than the name from the Exec line.
    arguments.front() = program.toLocal8Bit().toStdString();
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string folder = workingDirectory.toLocal8Bit().toStdString();

    Pipe errors;
    if (!errors.ok())
        return QString::fromLocal8Bit(std::strerror(errno));
    // A watcher process starts the handler and waits for it, so that a handler
    // which outlives the wait is never a child of ours.
    const pid_t watcher = ::fork();
    if (watcher < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (watcher == 0)
        watchHandler(argv.front(), argv.data(), folder.empty() ? nullptr : folder.c_str(), errors.writeEnd(),
                     wait.count());
    // The parent must drop its own write end as well, or the read below would never see end of
    // file.
    errors.closeWrite();

    int error = 0;
    ssize_t got;
    // Blocks until an errno arrives or every write end is closed, retrying when a signal
    // interrupts it.
    do {
        got = ::read(errors.readEnd(), &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    int status = 0;
    // Reaping the watcher leaves no zombie; a handler that outlives the wait is no child of this
    // process.
    while (::waitpid(watcher, &status, 0) < 0 && errno == EINTR) {
    }
    // Only a complete errno counts as failure; end of file means the program was started.
    if (got == static_cast<ssize_t>(sizeof error))
        return QString::fromLocal8Bit(std::strerror(error));
    return {};
}

OpenResult DesktopFileOpener::open(const QString& path, const QString& mimeType, std::chrono::milliseconds wait)
{
    OpenResult result;
    result.mimeType =
        mimeType.isEmpty() ? QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name() : mimeType;
    const auto entry = defaultApplication(result.mimeType);
    if (!entry) {
        result.status = OpenResult::Status::NoApplication;
        result.detail = QStringLiteral("no application is associated with %1").arg(result.mimeType);
        return result;
    }
    result.application = entry->id;
    // The file is made absolute, so the application gets a path that does not depend on its
    // working directory.
    const auto command = commandLine(*entry, QFileInfo(path).absoluteFilePath());
    if (!command) {
        result.status = OpenResult::Status::NotStarted;
        result.detail = QStringLiteral("%1: the Exec line cannot be read").arg(entry->id);
        return result;
    }
    const QString failure = runAndWait(*command, entry->workingDirectory, wait);
    if (!failure.isEmpty()) {
        result.status = OpenResult::Status::NotStarted;
        result.detail = QStringLiteral("%1: %2").arg(entry->id, failure);
        return result;
    }
    result.status = OpenResult::Status::Opened;
    return result;
}

}  // namespace platform::shell
