#pragma once

#include "admin/DatabaseCommand.h"

namespace admin {

// velodrix-db upgrade DB: brings a database to the newest schema version (or
// the one --to names), then checks the shape it reached.
class UpgradeCommand final : public DatabaseCommand {
public:
    static constexpr int kDefaultWaitSeconds = 60;

    QString name() const override { return QStringLiteral("upgrade"); }
    QString description() const override;
    QString synopsis() const override { return QStringLiteral("[options] DB"); }
    QString details() const override;

    // The name of the copy taken before upgrading `path` from `version`:
    // beside it, "NAME.VERSION.bak" (so that nothing takes it for a live
    // database), "NAME.VERSION-2.bak" and so on when that name is taken.
    static QString backupPath(const QString& path, const QString& version);

protected:
    QList<QCommandLineOption> commandOptions() const override;
    QString checkArguments(const QCommandLineParser& parser, const QStringList& arguments) const override;
    int executeWithDatabase(const QCommandLineParser& parser, const QStringList& arguments, const DatabaseName& name,
                            platform::db::Connection& db, Context& context) override;

private:
    int dryRun(const QCommandLineParser& parser, const DatabaseName& name, platform::db::Connection& db,
               Context& context) const;
};

// The versions the upgrade steps lead to, oldest first ("--to" takes one of them).
QStringList reachableVersions();

}  // namespace admin
