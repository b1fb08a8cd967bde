/*
 * Runs any command that works on one database. execute() splits the positional arguments into the
 * database path and the rest, and builds a DatabaseName. It checks the usage, opens the database
 * with a PasswordSource and hands the open connection to the subclass's executeWithDatabase(). Any
 * DbError from opening or from the subclass ends as one failure line with the known secrets
 * masked.
 */
#include "admin/DatabaseCommand.h"

#include "admin/ExitCode.h"
#include "admin/PasswordSource.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QJsonDocument>

namespace admin {

QList<QCommandLineOption> DatabaseCommand::options() const
{
    // The order is the database options, then --password-file, then whatever the command adds
    // through commandOptions().
    return DatabaseName::options() + QList<QCommandLineOption>{passwordFileOption()} + commandOptions();
}

QList<Positional> DatabaseCommand::positionals() const
{
    return {{QStringLiteral("DB"), QStringLiteral("The local database file (or name the database with --odbc or --dsn).")}};
}

QString DatabaseCommand::checkArguments(const QCommandLineParser&, const QStringList& arguments) const
{
    // The default accepts nothing after the database. With --odbc, a stray positional such as
    // 'x.mdb' ends up here and is reported as unexpected.
    if (!arguments.isEmpty())
        return QStringLiteral("unexpected argument '%1'").arg(arguments.front());
    return {};
}

int DatabaseCommand::execute(const QCommandLineParser& parser, Context& context)
{
    QStringList arguments = parser.positionalArguments();
    QString path;
    // With --odbc or --dsn, no positional names the database, so every positional stays in
    // `arguments`. Given both a path and --odbc, the path is left over and checkArguments rejects
    // it.
    if (!parser.isSet(QStringLiteral("odbc")) && !parser.isSet(QStringLiteral("dsn")) && !arguments.isEmpty())
        path = arguments.takeFirst();
    const auto named = DatabaseName::fromArguments(parser, path);
    if (const QString* error = std::get_if<QString>(&named))
        return usageError(context, *error);
    // This runs after the database is resolved, so a missing or doubled database is reported
    // before any stray argument.
    if (const QString error = checkArguments(parser, arguments); !error.isEmpty())
        return usageError(context, error);
    const DatabaseName& name = std::get<DatabaseName>(named);

    // A repeated --password-file is a usage error rather than a silent choice of one value.
    if (parser.values(QStringLiteral("password-file")).size() > 1)
        return usageError(context, QStringLiteral("--password-file takes one file"));
    PasswordSource passwords(parser.value(QStringLiteral("password-file")), context.terminal);
    platform::db::Connection db;
    try {
        name.open(db, passwords);
        return executeWithDatabase(parser, arguments, name, db, context);
    } catch (const platform::db::DbError& error) {
        // This catches open failures and DbErrors thrown from executeWithDatabase alike, and
        // passes each description through withoutSecrets.
        return failure(context, withoutSecrets(error.description()));
    }
}

void writeJson(Context& context, const QJsonObject& object)
{
    context.streams.out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    context.streams.out.flush();
}

}  // namespace admin
