#pragma once

#include "admin/DatabaseCommand.h"

namespace admin {

// velodrix-db settings DB [list | get SECTION KEY | set SECTION KEY VALUE]:
// the rows of the settings table, through the application's settings store.
class SettingsCommand final : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("settings"); }
    QString description() const override;
    QString synopsis() const override
    {
        return QStringLiteral("[options] DB [list | get SECTION KEY | set SECTION KEY VAL]");
    }
    QString details() const override;
    QList<Positional> positionals() const override;

protected:
    QList<QCommandLineOption> commandOptions() const override { return {jsonOption()}; }
    QString checkArguments(const QCommandLineParser& parser, const QStringList& arguments) const override;
    int executeWithDatabase(const QCommandLineParser& parser, const QStringList& arguments, const DatabaseName& name,
                            platform::db::Connection& db, Context& context) override;
};

}  // namespace admin
