/*
 * Implements the settings subcommand. checkArguments validates the action word and its argument
 * count; executeWithDatabase then reads or writes one setting through the application's settings
 * store or lists the whole table with a direct query. set reads the value back and compares it
 * with the trimmed input, so a value the engine stored differently fails. list sorts the rows by
 * section and key and prints them escaped one per line, or as JSON with the exact texts.
 */
#include "admin/SettingsCommand.h"

#include "admin/AdminUserInterface.h"
#include "admin/DatabaseFacts.h"
#include "admin/ExitCode.h"
#include "admin/TerminalText.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "settings/clsSettings.h"
#include "util/Blanks.h"

#include <QJsonArray>

#include <algorithm>
#include <array>
#include <map>

namespace admin {
namespace {

struct Action {
    const char* word;
    int arguments;  // after the word
};
// The count excludes the word itself: "get" needs SECTION and KEY, "set" adds VAL.
constexpr Action kActions[] = {{"list", 0}, {"get", 2}, {"set", 3}};

}  // namespace


QString SettingsCommand::description() const
{
    return QStringLiteral("List, read or write the rows of a database's settings table.");
}

QString SettingsCommand::details() const
{
    return QStringLiteral(
        "Without an action every setting is listed, sorted, one line\n"
        "\"SECTION/KEY = VALUE\" each; control characters in them are written\n"
        "escaped (\\n, \\t, \\x1b, ...), so that every line is one setting (--json\n"
        "gives the exact texts). 'get' prints the value alone (exit status 1\n"
        "when there is no such setting); 'set' writes a value, adding the setting\n"
        "when it is missing. Settings the application reads: Build DbVersion (the\n"
        "schema version; leave it to 'upgrade'), Storage DocumentPath (the folder of\n"
        "the documents), DossierSettings ImportDocumentsPath.");
}

QList<Positional> SettingsCommand::positionals() const
{
    return DatabaseCommand::positionals() +
           QList<Positional>{{QStringLiteral("list"), QStringLiteral("Show every setting (the default).")},
                             {QStringLiteral("get SECTION KEY"), QStringLiteral("Print one setting's value.")},
                             {QStringLiteral("set SECTION KEY VAL"), QStringLiteral("Write the value VAL to one setting.")}};
}

QString SettingsCommand::checkArguments(const QCommandLineParser&, const QStringList& arguments) const
{
    // No arguments means list, the default.
    if (arguments.isEmpty())
        return {};
    for (const Action& action : kActions) {
        if (arguments.front() != QLatin1String(action.word))
            continue;
        // Example: "get Build" has one argument after the word, not two, and is refused as "'get'
        // takes 2 argument(s)".
        if (arguments.size() - 1 != action.arguments)
            return QStringLiteral("'%1' takes %2 argument(s)").arg(arguments.front()).arg(action.arguments);
        // get and set both hold SECTION and KEY at positions 1 and 2; list takes none and never
        // reaches this.
        if (action.arguments > 0 && (arguments[1].isEmpty() || arguments[2].isEmpty()))
            return QStringLiteral("SECTION and KEY must not be empty");
        return {};
    }
    // Any first word not in kActions, matched case-sensitively, ends here.
    return QStringLiteral("unknown action '%1' (list, get or set)").arg(arguments.front());
}

int SettingsCommand::executeWithDatabase(const QCommandLineParser& parser, const QStringList& arguments,
                                         const DatabaseName& name, platform::db::Connection& db, Context& context)
{
    // Without the settings table the store has nothing to read, so the run stops before the store
    // is used.
    if (!readFacts(db).hasSettingsTable)
        return failure(context, QStringLiteral("%1 has no settings table (no application schema)").arg(name.display()));
    AdminUserInterface ui(context.streams.err);
    // The interface built on the error stream stays installed until this function returns.
    const platform::ui::ScopedUserInterface installed(ui);
    clsSettings settings;
    settings.setDbConnection(&db);
    const bool json = parser.isSet(QStringLiteral("json"));
    QTextStream& out = context.streams.out;
    // Anything other than get or set falls through to the listing below.
    const QString action = arguments.isEmpty() ? QStringLiteral("list") : arguments.front();

    if (action == u"get") {
        QString value;
        // A false return is reported as no such setting.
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
        // The engine's refusal goes through withoutSecrets before it is printed; a blank refusal
        // gets a fixed reason.
        if (!settings.SetSetting(arguments[1], arguments[2], arguments[3]))
            return failure(context, QStringLiteral("%1 refused to store %2/%3: %4")
                                        .arg(name.display(), arguments[1], arguments[2],
                                             settings.refusal().isEmpty() ? QStringLiteral("the engine gave no reason")
                                                                          : withoutSecrets(settings.refusal())));
        // Read back: the engine may hold it in a narrower column.
        QString stored;
        settings.GetSetting(arguments[1], arguments[2], stored, true);
        // Compared with the trimmed input, so surrounding blanks alone do not count as a change
        // while a value cut short does.
        if (stored != trimBlanks(arguments[3]))
            return failure(context, QStringLiteral("%1/%2 reads back as '%3'").arg(arguments[1], arguments[2], stored));
        if (json)
            writeJson(context, QJsonObject{{QStringLiteral("section"), arguments[1]},
                                           {QStringLiteral("key"), arguments[2]},
                                           {QStringLiteral("value"), stored}});
        // Without --json a successful set prints nothing.
        return exitcode::kSuccess;
    }

    // list: a plain read of the table. The store's pattern reads stop at a
    // row whose value is NULL (the default data holds one), so the list does
    // not go through them.
    settings.CloseSettings();
    // The table is read after the store is closed, so the listing does not depend on it.
    const platform::db::ResultTable table = db.session()->run(QStringLiteral("select * from tblSettings"));
    // Column positions by lower-cased name, so the engine's spelling of Section or Value does not
    // matter.
    std::map<QString, int> column;
    for (int c = 0; c < int(table.columns.size()); ++c)
        column[table.columns[c].name.toLower()] = c;
    // The key column is skey in some tables and key in others; skey wins when both exist.
    const int keyColumn = column.count(QStringLiteral("skey")) ? column[QStringLiteral("skey")] : column[QStringLiteral("key")];
    std::vector<std::array<QVariant, 3>> rows;
    for (const auto& row : table.rows)
        rows.push_back({row[column[QStringLiteral("section")]], row[keyColumn], row[column[QStringLiteral("value")]]});
    // Ordered by section, then key, comparing texts case-sensitively.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return std::pair(a[0].toString(), a[1].toString()) < std::pair(b[0].toString(), b[1].toString());
    });
    QJsonArray listed;
    for (const auto& [section, key, value] : rows) {
        // A NULL value, an invalid variant, becomes JSON null, apart from an empty text; the plain
        // line prints both as nothing after " = ", and escaping keeps each setting on one line.
        if (json)
            listed.append(QJsonObject{{QStringLiteral("section"), trimBlanks(section.toString())},
                                      {QStringLiteral("key"), trimBlanks(key.toString())},
                                      {QStringLiteral("value"), value.isValid() ? QJsonValue(trimBlanks(value.toString()))
                                                                                : QJsonValue()}});
        else
            out << escapedForTerminal(trimBlanks(section.toString())) << '/'
                << escapedForTerminal(trimBlanks(key.toString())) << " = "
                << escapedForTerminal(trimBlanks(value.toString())) << '\n';
    }
    if (json)
        writeJson(context, QJsonObject{{QStringLiteral("database"), name.display()}, {QStringLiteral("settings"), listed}});
    out.flush();
    return exitcode::kSuccess;
}

}  // namespace admin
