#pragma once

#include "admin/DatabaseCommand.h"

namespace admin {

// velodrix-db history DB: what velodrix-db applied to a database, step by step.
class HistoryCommand final : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("history"); }
    QString description() const override;
    QString synopsis() const override { return QStringLiteral("[options] DB"); }
    QString details() const override;

protected:
    QList<QCommandLineOption> commandOptions() const override { return {jsonOption()}; }
    int executeWithDatabase(const QCommandLineParser& parser, const QStringList& arguments, const DatabaseName& name,
                            platform::db::Connection& db, Context& context) override;
};

}  // namespace admin
