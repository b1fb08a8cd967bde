#pragma once

#include "data/ConnectionStrings.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <variant>

namespace platform::db {
class Connection;
}

namespace admin {

class PasswordSource;

// How every command names a database: a local database file by its path, an
// ODBC connection string (--odbc) or an ODBC data source (--dsn). Passwords
// never stand on the command line: a local file takes the application's
// database password (VELODRIX_DB_PASSWORD or the per-user settings); an ODBC
// database takes VELODRIX_ODBC_PASSWORD (and VELODRIX_ODBC_USER), which the
// database layer adds to the connection.
class DatabaseName {
public:
    enum class Kind { LocalFile, Odbc, DataSource };

    DatabaseName(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}

    Kind kind() const { return m_kind; }
    bool isLocalFile() const { return m_kind == Kind::LocalFile; }
    // The path of a local file, the connection string or the data-source name.
    const QString& text() const { return m_text; }

    // What messages and results call the database: the path, the data source,
    // or the server and database of a connection string; never a secret.
    QString display() const;

    ConnectionStrings::OpenArguments openArguments() const;

    // Opens it. Throws DbError with a message fit for the user (a file that is
    // not there is said so plainly); the message never holds the password.
    void open(platform::db::Connection& connection) const;
    // The same, an ODBC database with the password `passwords` gives (asked
    // for at the terminal when the server refuses the login without one).
    void open(platform::db::Connection& connection, PasswordSource& passwords) const;

    // The options that name a database; `role` prefixes them ("from" gives
    // --from-odbc and --from-dsn) and is empty for a command's one database.
    static QList<QCommandLineOption> options(const QString& role = {}, const QString& noun = QStringLiteral("the database"));

    // The database named by the path (`path` may be empty) or the options;
    // the text is the usage error when none or more than one is given, or a
    // connection string holds a password.
    static std::variant<DatabaseName, QString> fromArguments(const QCommandLineParser& parser, const QString& path,
                                                             const QString& role = {});

private:
    Kind m_kind;
    QString m_text;
};

// --password-file FILE: where the password of an --odbc or --dsn database is read from.
QCommandLineOption passwordFileOption();

// The password of ODBC databases, from the environment (empty when none).
QString odbcPassword();

// `text` with every secret this program knows replaced by "***".
QString withoutSecrets(QString text);

}  // namespace admin
