#pragma once

#include "admin/Command.h"
#include "admin/DatabaseName.h"

#include <QJsonObject>

namespace platform::db {
class Connection;
}

namespace admin {

// A command on one database, named by its first positional argument (a
// local database file) or by --odbc / --dsn. It opens the database and hands
// it to executeWithDatabase(); a database that cannot be opened is one line
// and exit status 1.
class DatabaseCommand : public Command {
public:
    QList<QCommandLineOption> options() const override;
    QList<Positional> positionals() const override;

protected:
    int execute(const QCommandLineParser& parser, Context& context) final;

    // The positional arguments after the database (with --odbc/--dsn: all of them).
    virtual int executeWithDatabase(const QCommandLineParser& parser, const QStringList& arguments,
                                    const DatabaseName& name, platform::db::Connection& db, Context& context) = 0;
    // Checks the options and the arguments after the database before
    // anything is opened; returns the usage error, or an empty text.
    virtual QString checkArguments(const QCommandLineParser& parser, const QStringList& arguments) const;
    // Options of the command besides the database options.
    virtual QList<QCommandLineOption> commandOptions() const { return {}; }
};

void writeJson(Context& context, const QJsonObject& object);

}  // namespace admin
