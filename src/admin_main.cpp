// velodrix-db: the administrator's command for the application's databases.
#include "admin/AdminProgram.h"
#include "admin/ExitCode.h"
#include "admin/Terminal.h"
#include "data/DefaultDataLocation.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velodrix-db"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velodrix"));

    QFile outFile;
    QFile errFile;
    // Standard error is unbuffered so messages appear as they are written; standard output stays
    // buffered and is flushed before exit.
    if (!outFile.open(stdout, QIODevice::WriteOnly) || !errFile.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return admin::exitcode::kFailed;
    QTextStream out(&outFile);
    QTextStream err(&errFile);
    const bool errIsTerminal = ::isatty(STDERR_FILENO) == 1;
    struct winsize size {};
    // The width is read only when standard error is a terminal; otherwise, or when the size query
    // fails, it is 0.
    const int columns = errIsTerminal && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
    admin::ConsoleTerminal terminal;
    // The default database is VelodrixDb.mdb in the folder DefaultDataLocation picks; the terminal
    // pointer is null when ConsoleTerminal is not available.
    admin::Context context{{out, err, errIsTerminal, columns},
                           DefaultDataLocation::folder(QCoreApplication::applicationDirPath()) +
                               QStringLiteral("/VelodrixDb.mdb"),
                           admin::ConsoleTerminal::available() ? &terminal : nullptr};
    // mid(1) drops the program's own name from the arguments.
    const int status = admin::runProgram(QCoreApplication::arguments().mid(1), context);
    out.flush();
    err.flush();
    return status;
}
