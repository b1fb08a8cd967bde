// velodrix-db: the administrator's command for the application's databases.
#include "admin/AdminProgram.h"
#include "admin/ExitCode.h"
#include "data/DefaultDataLocation.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velodrix-db"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velodrix"));

    QFile outFile;
    QFile errFile;
    if (!outFile.open(stdout, QIODevice::WriteOnly) || !errFile.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return admin::exitcode::kFailed;
    QTextStream out(&outFile);
    QTextStream err(&errFile);
    admin::Context context{{out, err, ::isatty(STDERR_FILENO) == 1},
                           DefaultDataLocation::folder(QCoreApplication::applicationDirPath()) +
                               QStringLiteral("/VelodrixDb.mdb")};
    const int status = admin::runProgram(QCoreApplication::arguments().mid(1), context);
    out.flush();
    err.flush();
    return status;
}
