// Builds the default-data database that ships beside the program: a local
// database file with the tables of schema version 1.0.8 (Access types) and
// the rows of resources/defaultdata.sql.
//   VelodrixMakeDefaultData OUTPUT.mdb ROWS.sql
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "schema/SchemaCatalogue.h"
#include "schema/SchemaVersion.h"
#include "schema/modDataBase.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>


int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Exactly two arguments after the program name. Exit code 2 means wrong usage, 1 any other
    // failure.
    if (arguments.size() != 3) {
        std::fputs("usage: VelodrixMakeDefaultData OUTPUT.mdb ROWS.sql\n", stderr);
        return 2;
    }
    const QString output = arguments[1];
    QFile rows(arguments[2]);
    if (!rows.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments[2]));
        return 1;
    }

    // The database is built under a separate name and only renamed into place at the end, so a
    // failed run leaves no half-built OUTPUT. A leftover from an earlier run is removed first.
    const QString partial = output + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        platform::db::localfile::createEmptyDatabaseFile(partial);
        {
            platform::db::Connection db;
            db.open(QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=") + partial);
            // Tables are created before their indexes.
            for (const QString& statement : modDataBase::accessTableStatements() + modDataBase::createIndexStatements())
                db.execute(statement);
            QTextStream lines(&rows);
            while (!lines.atEnd()) {
                const QString line = lines.readLine().trimmed();
                // Each non-blank line not starting with -- is run as one whole statement, so a
                // statement in ROWS.sql cannot span lines.
                if (!line.isEmpty() && !line.startsWith(QStringLiteral("--")))
                    db.execute(line);
            }
        }
        // These side files named after the partial file are removed so none is left beside it.
        QFile::remove(partial + QStringLiteral("-wal"));
        QFile::remove(partial + QStringLiteral("-shm"));
        // QFile::rename does not replace an existing file, so any old output is removed first.
        QFile::remove(output);
        if (!QFile::rename(partial, output))
            throw platform::db::DbError(-1, QStringLiteral("cannot write ") + output);
    } catch (const platform::db::DbError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.description()));
        QFile::remove(partial);
        return 1;
    }
    return 0;
}
