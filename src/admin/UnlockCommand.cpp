/*
 * Implements the unlock command. execute resolves the database name and then takes one of two
 * paths. For a server it opens a connection and only reports the lock's holder, since that lock
 * ends with its connection. For a local file it reads the holder from the lock file, refuses while
 * that holder still runs on this machine, and otherwise removes the file after --force or a yes
 * typed at the terminal. The exit status is success only when no lock is left.
 */
#include "admin/UnlockCommand.h"

#include "admin/DatabaseCommand.h"
#include "admin/DatabaseFacts.h"
#include "admin/DatabaseName.h"
#include "admin/ExitCode.h"
#include "admin/PasswordSource.h"
#include "admin/Terminal.h"
#include "admin/UpgradeLock.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace admin {

QString UnlockCommand::description() const
{
    return QStringLiteral("Show who holds a database's upgrade lock; remove a stale one.");
}

QString UnlockCommand::details() const
{
    return QStringLiteral(
        "A local database file is locked by the file DB.upgrade-lock beside it while\n"
        "an upgrade runs. unlock shows the lock's holder (process, machine, since\n"
        "when) and removes the file: on a terminal after asking, otherwise only with\n"
        "--force. A lock held by a process that still runs on this machine is never\n"
        "removed. Use it for a lock written on another machine (a database on a\n"
        "share) where no upgrade runs any more; a lock of this machine whose process\n"
        "has ended is taken over by the next upgrade anyway.\n"
        "\n"
        "A server database's lock ends with the connection that holds it: unlock\n"
        "only shows that connection. Exit status 0 when no lock is left, 1 when one\n"
        "is.");
}

QList<Positional> UnlockCommand::positionals() const
{
    return {{QStringLiteral("DB"), QStringLiteral("The local database file (or name the database with --odbc or --dsn).")}};
}

QList<QCommandLineOption> UnlockCommand::options() const
{
    return DatabaseName::options() +
           QList<QCommandLineOption>{passwordFileOption(),
                                     QCommandLineOption(QStringLiteral("force"),
                                                        QStringLiteral("Remove the lock file without asking."))};
}

int UnlockCommand::execute(const QCommandLineParser& parser, Context& context)
{
    QStringList arguments = parser.positionalArguments();
    // With --odbc or --dsn the option names the database, so any positional argument is
    // unexpected; otherwise the first one is the file path.
    const bool byOption = parser.isSet(QStringLiteral("odbc")) || parser.isSet(QStringLiteral("dsn"));
    const QString path = byOption || arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (!arguments.isEmpty())
        return usageError(context, QStringLiteral("unexpected argument '%1'").arg(arguments.front()));
    const auto named = DatabaseName::fromArguments(parser, path);
    // fromArguments returns either a DatabaseName or an error text; the error becomes a usage
    // error.
    if (const QString* error = std::get_if<QString>(&named))
        return usageError(context, *error);
    const DatabaseName& name = std::get<DatabaseName>(named);
    QTextStream& out = context.streams.out;

    if (!name.isLocalFile()) {
        PasswordSource passwords(parser.value(QStringLiteral("password-file")), context.terminal);
        try {
            platform::db::Connection db;
            name.open(db, passwords);
            // The holder lookup is given the dialect read from the database. An empty text means
            // no connection holds the lock.
            const QString holder = UpgradeLock::serverHolder(db, readFacts(db).dialect);
            if (holder.isEmpty()) {
                out << "No upgrade lock is held on " << name.display() << ".\n";
                out.flush();
                return exitcode::kSuccess;
            }
            return failure(context, QStringLiteral("the upgrade lock of %1 is held by %2; it ends with that "
                                                   "connection (end the upgrade, or the connection on the server)")
                                        .arg(name.display(), holder));
        } catch (const platform::db::DbError& error) {
            return failure(context, withoutSecrets(error.description()));
        }
    }

    const QString lockFile = UpgradeLock::lockFilePath(name.text());
    const std::optional<UpgradeLock::Holder> holder = UpgradeLock::holderOf(lockFile);
    // No holder is taken to mean no lock file, which counts as success.
    if (!holder) {
        out << "No upgrade lock on " << name.text() << " (no " << lockFile << ").\n";
        out.flush();
        return exitcode::kSuccess;
    }
    // Only a holder that is readable, on this machine and still running blocks removal. An
    // unreadable file, or a holder on another machine, is offered for removal.
    if (holder->readable && holder->onThisMachine && holder->running)
        return failure(context, QStringLiteral("the lock file %1 is held by %2, which is still running; it is not "
                                               "removed (the lock goes when that upgrade ends)")
                                    .arg(lockFile, holder->describe()));
    // For an unreadable file the "held by" prefix is dropped and only describe()'s text is shown.
    out << "Lock file " << lockFile << ": " << (holder->readable ? QStringLiteral("held by ") : QString())
        << holder->describe() << ".\n";
    out.flush();
    if (!parser.isSet(QStringLiteral("force"))) {
        // Without --force and without a terminal the command fails rather than waiting for an
        // answer.
        if (!context.terminal)
            return failure(context, QStringLiteral("the lock file %1 was left in place: give --force to remove it "
                                                   "without being asked")
                                        .arg(lockFile));
        const std::optional<QString> answer =
            context.terminal->readLine(QStringLiteral("Remove it? Make sure no upgrade of it runs anywhere [y/N] "));
        // Only y or yes confirms, in any case and with surrounding spaces ignored. End of input,
        // an empty line or anything else leaves the file in place.
        if (!answer || !(answer->trimmed().compare(QStringLiteral("y"), Qt::CaseInsensitive) == 0 ||
                         answer->trimmed().compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0))
            return failure(context, QStringLiteral("the lock file %1 was left in place").arg(lockFile));
    }
    // Removal can still fail after confirmation. The file then stays, and the exit status reports
    // that a lock is left.
    if (!UpgradeLock::removeLockFile(lockFile))
        return failure(context, QStringLiteral("the lock file %1 could not be removed: a process holds it open, or the "
                                               "folder cannot be written")
                                    .arg(lockFile));
    out << "Removed " << lockFile << ".\n";
    out.flush();
    return exitcode::kSuccess;
}

}  // namespace admin
