#pragma once

#include "admin/Command.h"
#include "admin/DatabaseName.h"

namespace platform::db {
class Connection;
}

namespace admin {

// velodrix-db create PATH | --odbc STRING | --dsn NAME: a new database at
// the newest version, its steps recorded in its history.
class CreateCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("create"); }
    QString description() const override;
    QString synopsis() const override { return QStringLiteral("[options] PATH | --odbc STRING | --dsn NAME"); }
    QString details() const override;
    QList<Positional> positionals() const override;
    QList<QCommandLineOption> options() const override;

protected:
    int execute(const QCommandLineParser& parser, Context& context) override;

private:
    int createFile(const QCommandLineParser& parser, const QString& path, Context& context);
    int createOnServer(const QCommandLineParser& parser, const DatabaseName& name, Context& context);
    int created(const QCommandLineParser& parser, const QString& shown, const QString& version, Context& context);
};

}  // namespace admin
