#pragma once

#include "admin/Command.h"

namespace admin {

// velodrix-db unlock DB: shows who holds a database's upgrade lock and
// removes a lock file whose holder cannot be seen from here (written on
// another machine) or has gone.
class UnlockCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("unlock"); }
    QString description() const override;
    QString synopsis() const override { return QStringLiteral("[options] DB"); }
    QString details() const override;
    QList<Positional> positionals() const override;
    QList<QCommandLineOption> options() const override;

protected:
    int execute(const QCommandLineParser& parser, Context& context) override;
};

}  // namespace admin
