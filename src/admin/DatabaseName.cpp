/*
 * Turns command-line input into a DatabaseName and opens it. fromArguments() checks that exactly
 * one of a path, a connection string or a data-source name was given, and rejects a password
 * written into a connection string. open() checks that a local file exists and connects with
 * openArguments(). For an ODBC database it takes the password from a PasswordSource and asks again
 * once after a refused login. Every error message passes through withoutSecrets(), so the known
 * passwords are masked.
 */
#include "admin/DatabaseName.h"

#include "admin/PasswordSource.h"
#include "data/DatabasePassword.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"

#include <QFileInfo>

namespace admin {
namespace {

QString optionName(const QString& role, const QString& name)
{
    // Role 'from' turns 'odbc' into 'from-odbc'; an empty role leaves the name unchanged.
    return role.isEmpty() ? name : role + u'-' + name;
}

QString capitalised(const QString& text)
{
    // Only the first letter changes: 'the database' becomes 'The database'.
    return text.left(1).toUpper() + text.mid(1);
}

// Keys under which a connection string may carry a password.
bool isPasswordKey(const QString& key)
{
    return key == u"pwd" || key == u"password";
}

}  // namespace

QString odbcPassword()
{
    return qEnvironmentVariable("VELODRIX_ODBC_PASSWORD");
}

QString withoutSecrets(QString text)
{
    // A secret shorter than three characters is left alone, so an empty or very short password
    // does not blank out matching letters all over the message.
    for (const QString& secret : {odbcPassword(), DatabasePassword::accessPassword()})
        if (secret.size() >= 3)
            text.replace(secret, QStringLiteral("***"));
    return text;
}

QString DatabaseName::display() const
{
    switch (m_kind) {
    case Kind::LocalFile:
        return m_text;
    case Kind::DataSource:
        return QStringLiteral("data source %1").arg(m_text);
    case Kind::Odbc:
        break;
    }
    // Builds 'database on server[:port]' from the string's keys and fills in defaults for missing
    // parts. 'server=db1;port=3306;database=shop' shows as 'shop on db1:3306'. A string with none
    // of these keys shows as '(default database) on localhost'.
    const platform::db::ConnectionString parsed(m_text);
    const QString database = parsed.value(QStringLiteral("database")).value_or(QStringLiteral("(default database)"));
    QString server = parsed.value(QStringLiteral("server")).value_or(QStringLiteral("localhost"));
    if (const auto port = parsed.value(QStringLiteral("port")))
        server += u':' + *port;
    return QStringLiteral("%1 on %2").arg(database, server);
}

ConnectionStrings::OpenArguments DatabaseName::openArguments() const
{
    // A local file uses the unattended connection string built from its path. The ODBC kinds pass
    // their text unchanged, with the user and password taken from the environment.
    if (m_kind == Kind::LocalFile)
        return ConnectionStrings::unattendedAccess(m_text);
    return {m_text, qEnvironmentVariable("VELODRIX_ODBC_USER"), odbcPassword()};
}

QCommandLineOption passwordFileOption()
{
    return QCommandLineOption(QStringLiteral("password-file"),
                              QStringLiteral("Read the password of an --odbc or --dsn database from the first line of "
                                             "FILE, which no one but its owner may read (chmod 600)."),
                              QStringLiteral("FILE"));
}

void DatabaseName::open(platform::db::Connection& connection, PasswordSource& passwords) const
{
    // A local file needs no PasswordSource; the one-argument open() checks the file and connects.
    if (m_kind == Kind::LocalFile) {
        open(connection);
        return;
    }
    ConnectionStrings::OpenArguments arguments = openArguments();
    QString password;
    try {
        // A refusal from the password source becomes a DbError, so the caller reports it like any
        // other open failure.
        password = passwords.first();
    } catch (const PasswordSource::Refused& refused) {
        throw platform::db::DbError(platform::db::errors::kProviderFailure, QString::fromStdString(refused.what()));
    }
    // This also masks the password the source gave, which may differ from the environment secrets
    // that withoutSecrets() knows.
    auto hidden = [&](QString text) {
        if (!passwords.given().isEmpty())
            text.replace(passwords.given(), QStringLiteral("***"));
        return withoutSecrets(text);
    };
    try {
        connection.open(arguments.connectionString, arguments.user, password);
        return;
    } catch (const platform::db::DbError& error) {
        // SQLSTATE 28000: the login was refused. Without a password given, ask for one.
        std::optional<QString> typed;
        // Only SQLSTATE 28000 leads to a prompt. Any other failure, or a prompt that yields
        // nothing, is rethrown, wrapped in the display name.
        if (error.sqlState() == u"28000")
            typed = passwords.askAfterRefusal(display());
        if (!typed)
            throw platform::db::DbError(error.number(),
                                        QStringLiteral("cannot open %1: %2").arg(display(), hidden(error.description())),
                                        error.sqlState());
    }
    // This is reached only after the prompt produced an answer. The retry uses passwords.given(),
    // and a second failure is final.
    try {
        connection.open(arguments.connectionString, arguments.user, passwords.given());
    } catch (const platform::db::DbError& error) {
        throw platform::db::DbError(error.number(),
                                    QStringLiteral("cannot open %1: %2").arg(display(), hidden(error.description())),
                                    error.sqlState());
    }
}

void DatabaseName::open(platform::db::Connection& connection) const
{
    if (m_kind == Kind::LocalFile) {
        const QFileInfo file(m_text);
        // The file is checked first, so a wrong path reads 'x.mdb: no such file' and a directory
        // reads 'not a file', rather than showing a driver error.
        if (!file.exists())
            throw platform::db::DbError(platform::db::errors::kProviderFailure,
                                        QStringLiteral("%1: no such file").arg(m_text));
        if (!file.isFile())
            throw platform::db::DbError(platform::db::errors::kProviderFailure,
                                        QStringLiteral("%1: not a file").arg(m_text));
    }
    const ConnectionStrings::OpenArguments arguments = openArguments();
    try {
        connection.open(arguments.connectionString, arguments.user, arguments.password);
    } catch (const platform::db::DbError& error) {
        // The driver's text is wrapped as 'cannot open NAME: ...' with the known secrets masked.
        throw platform::db::DbError(error.number(),
                                    QStringLiteral("cannot open %1: %2").arg(display(), withoutSecrets(error.description())));
    }
}

QList<QCommandLineOption> DatabaseName::options(const QString& role, const QString& which)
{
    // There are two options, the connection string and the data source. `which` appears
    // capitalised at the start of each help text.
    return {
        QCommandLineOption(optionName(role, QStringLiteral("odbc")),
                           QStringLiteral("%1: the database this ODBC connection string names (with no "
                                          "password in it: set VELODRIX_ODBC_PASSWORD).")
                               .arg(capitalised(which)),
                           QStringLiteral("STRING")),
        QCommandLineOption(optionName(role, QStringLiteral("dsn")),
                           QStringLiteral("%1: this ODBC data source.").arg(capitalised(which)), QStringLiteral("NAME")),
    };
}

std::variant<DatabaseName, QString> DatabaseName::fromArguments(const QCommandLineParser& parser, const QString& path,
                                                                const QString& role)
{
    const QString odbc = optionName(role, QStringLiteral("odbc"));
    const QString dsn = optionName(role, QStringLiteral("dsn"));
    // The name used in messages for the path form: 'a database file', or '--from' for role 'from'.
    const QString file = role.isEmpty() ? QStringLiteral("a database file") : QStringLiteral("--") + role;
    // Counts each form given: a non-empty path plus each option that is set. A path given together
    // with --dsn makes 2.
    const int given = int(!path.isEmpty()) + int(parser.isSet(odbc)) + int(parser.isSet(dsn));
    if (given == 0)
        return QStringLiteral("no database given: name %1, --%2 or --%3").arg(file, odbc, dsn);
    // Repeating one option, as in --dsn a --dsn b, also counts as more than one database.
    if (given > 1 || parser.values(odbc).size() > 1 || parser.values(dsn).size() > 1)
        return QStringLiteral("give one database only: %1, --%2 or --%3").arg(file, odbc, dsn);

    // Exactly one form is set at this point, so the order of these tests only selects the kind.
    if (!path.isEmpty())
        return DatabaseName(Kind::LocalFile, path);
    if (parser.isSet(dsn)) {
        const QString name = parser.value(dsn);
        // '=' or ';' would make the value a connection string, which belongs in --odbc.
        if (name.isEmpty() || name.contains(u'=') || name.contains(u';'))
            return QStringLiteral("--%1 takes the name of a data source").arg(dsn);
        return DatabaseName(Kind::DataSource, name);
    }
    const QString text = parser.value(odbc);
    try {
        const platform::db::ConnectionString parsed(text);
        // A string that only names a data source is redirected to --dsn.
        if (parsed.isDataSourceName())
            return QStringLiteral("--%1 takes a connection string such as 'Driver={MariaDB Unicode};Server=host;"
                                  "Database=name'; use --%2 for a data source")
                .arg(odbc, dsn);
        // Any pwd or password key rejects the whole string, whatever its value.
        for (const QString& key : parsed.keys())
            if (isPasswordKey(key))
                return QStringLiteral("leave the password out of --%1: it would be visible to every user of this "
                                      "machine; set VELODRIX_ODBC_PASSWORD instead")
                    .arg(odbc);
    } catch (const platform::db::DbError&) {
        // The connection-string parser throws DbError on unreadable text; it becomes a usage error
        // here.
        return QStringLiteral("--%1: the connection string cannot be read (an unclosed brace?)").arg(odbc);
    }
    return DatabaseName(Kind::Odbc, text);
}

}  // namespace admin
