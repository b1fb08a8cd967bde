#include "admin/SettingsCommand.h"

#include "admin/AdminUserInterface.h"
#include "admin/DatabaseFacts.h"
#include "admin/ExitCode.h"
#include "platform/db/Connection.h"
#include "settings/clsSettings.h"

#include <QJsonArray>

namespace admin {
namespace {

struct Action {
    const char* word;
    int arguments;  // after the word
};
constexpr Action kActions[] = {{"list", 0}, {"get", 2}, {"set", 3}};

}  // namespace

QString SettingsCommand::description() const
{
    return QStringLiteral("List, read or write the rows of a database's settings table.");
}

QString SettingsCommand::details() const
{
    return QStringLiteral(
        "Without an action the settings are listed, one \"SECTION/KEY = VALUE\" a line.\n"
        "'get' prints the value alone (exit status 1 when there is no such setting);\n"
        "'set' writes a value, adding the setting when it is missing. Examples of\n"
        "settings: Build DbVersion, Storage DocumentPath.");
}

QList<Positional> SettingsCommand::positionals() const
{
    return DatabaseCommand::positionals() +
           QList<Positional>{{QStringLiteral("list"), QStringLiteral("Show every setting (the default).")},
                             {QStringLiteral("get SECTION KEY"), QStringLiteral("Print one setting's value.")},
                             {QStringLiteral("set SECTION KEY VALUE"), QStringLiteral("Write one setting.")}};
}

QString SettingsCommand::checkArguments(const QStringList& arguments) const
{
    if (arguments.isEmpty())
        return {};
    for (const Action& action : kActions) {
        if (arguments.front() != QLatin1String(action.word))
            continue;
        if (arguments.size() - 1 != action.arguments)
            return QStringLiteral("'%1' takes %2 argument(s)").arg(arguments.front()).arg(action.arguments);
        if (action.arguments > 0 && (arguments[1].isEmpty() || arguments[2].isEmpty()))
            return QStringLiteral("SECTION and KEY must not be empty");
        return {};
    }
    return QStringLiteral("unknown action '%1' (list, get or set)").arg(arguments.front());
}

int SettingsCommand::executeWithDatabase(const QCommandLineParser& parser, const QStringList& arguments,
                                         const DatabaseName& name, platform::db::Connection& db, Context& context)
{
    if (!readFacts(db).hasSettingsTable)
        return failure(context, QStringLiteral("%1 has no settings table (no application schema)").arg(name.display()));
    AdminUserInterface ui(context.streams.err);
    const platform::ui::ScopedUserInterface installed(ui);
    clsSettings settings;
    settings.setDbConnection(&db);
    const bool json = parser.isSet(QStringLiteral("json"));
    QTextStream& out = context.streams.out;
    const QString action = arguments.isEmpty() ? QStringLiteral("list") : arguments.front();

    if (action == u"get") {
        QString value;
        if (!settings.GetSetting(arguments[1], arguments[2], value, true))
            return failure(context, QStringLiteral("no setting %1/%2 in %3").arg(arguments[1], arguments[2], name.display()));
        if (json)
            writeJson(context, QJsonObject{{QStringLiteral("section"), arguments[1]},
                                           {QStringLiteral("key"), arguments[2]},
                                           {QStringLiteral("value"), value}});
        else
            out << value << '\n';
        out.flush();
        return exitcode::kSuccess;
    }
    if (action == u"set") {
        if (!settings.SetSetting(arguments[1], arguments[2], arguments[3]))
            return failure(context, QStringLiteral("%1 refused to store %2/%3").arg(name.display(), arguments[1], arguments[2]));
        // Read back: the engine may hold it in a narrower column.
        QString stored;
        settings.GetSetting(arguments[1], arguments[2], stored, true);
        if (stored != arguments[3].trimmed())
            return failure(context, QStringLiteral("%1/%2 reads back as '%3'").arg(arguments[1], arguments[2], stored));
        if (json)
            writeJson(context, QJsonObject{{QStringLiteral("section"), arguments[1]},
                                           {QStringLiteral("key"), arguments[2]},
                                           {QStringLiteral("value"), stored}});
        return exitcode::kSuccess;
    }

    // list: every row, through the store's pattern reads ("%" matches all).
    QJsonArray rows;
    QString value;
    QString section;
    QString key;
    for (bool found = settings.GetSettingLike(QStringLiteral("%"), QStringLiteral("%"), value, &section, &key); found;
         found = settings.GetNextSettingLike(value, &section, &key)) {
        section = section.trimmed();
        key = key.trimmed();
        value = value.trimmed();
        if (json)
            rows.append(QJsonObject{{QStringLiteral("section"), section},
                                    {QStringLiteral("key"), key},
                                    {QStringLiteral("value"), value}});
        else
            out << section << '/' << key << " = " << value << '\n';
    }
    settings.CloseSettings();
    if (json)
        writeJson(context, QJsonObject{{QStringLiteral("database"), name.display()}, {QStringLiteral("settings"), rows}});
    out.flush();
    return exitcode::kSuccess;
}

}  // namespace admin
