// Writes the manual page of velodrix-db, made from its help texts, to the
// file named by the one argument (run by the build).
#include "admin/AdminProgram.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: velodrix-db-manpage OUTPUT.1\n", stderr);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    file.write(admin::manPage(admin::CommandRegistry()).toUtf8());
    return file.error() == QFile::NoError ? 0 : 1;
}
