#pragma once

#include "admin/Command.h"

namespace admin {

// velodrix-db create PATH: a new local database file at the newest version.
class CreateCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("create"); }
    QString description() const override;
    QString synopsis() const override { return QStringLiteral("[options] PATH"); }
    QString details() const override;
    QList<Positional> positionals() const override;
    QList<QCommandLineOption> options() const override { return {jsonOption()}; }

protected:
    int execute(const QCommandLineParser& parser, Context& context) override;
};

}  // namespace admin
