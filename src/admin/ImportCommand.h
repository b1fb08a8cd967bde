#pragma once

#include "admin/Command.h"

namespace admin {

// velodrix-db import --from DB --to DB: copies the application's tables.
class ImportCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("import"); }
    QString description() const override;
    QString synopsis() const override { return QStringLiteral("[options] --from DB --to DB"); }
    QString details() const override;
    QList<QCommandLineOption> options() const override;

protected:
    int execute(const QCommandLineParser& parser, Context& context) override;
};

}  // namespace admin
