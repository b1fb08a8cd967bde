#pragma once

#include "admin/DatabaseCommand.h"

namespace admin {

// velodrix-db status DB: what a database is and what an upgrade would do to it.
class StatusCommand final : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("status"); }
    QString description() const override;
    QString synopsis() const override { return QStringLiteral("[options] DB"); }
    QString details() const override;

protected:
    QList<QCommandLineOption> commandOptions() const override { return {jsonOption()}; }
    int executeWithDatabase(const QCommandLineParser& parser, const QStringList& arguments, const DatabaseName& name,
                            platform::db::Connection& db, Context& context) override;
};

}  // namespace admin
