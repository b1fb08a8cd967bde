/*
 * Implements the history command, which reads the step records kept in velodrix-db's history table
 * and prints them as JSON or as an aligned text table. Whether that table exists is judged from
 * the database's table list before any row is read. A database without the table therefore yields
 * an empty list instead of a query against a missing table.
 */
#include "admin/HistoryCommand.h"

#include "admin/DatabaseFacts.h"
#include "admin/ExitCode.h"
#include "admin/TerminalText.h"
#include "admin/UpgradeHistory.h"

#include <QJsonArray>

namespace admin {

QString HistoryCommand::description() const
{
    return QStringLiteral("List the steps velodrix-db applied to a database.");
}

QString HistoryCommand::details() const
{
    // The placeholders are filled from the history module's table name and outcome words, so the
    // help text follows those constants.
    return QStringLiteral(
               "Each run of 'velodrix-db upgrade' and 'velodrix-db create' records its\n"
               "steps in the table %1 of the database: the version each step\n"
               "reached, when it started (UTC), how long it took, the user and machine,\n"
               "the program's version and the outcome (%2 or %3, with what the\n"
               "engine reported). Only velodrix-db makes that table; a database without it\n"
               "has no history recorded. Oldest first.")
        .arg(history::kTable, history::kSucceeded, history::kFailed);
}

int HistoryCommand::executeWithDatabase(const QCommandLineParser& parser, const QStringList&, const DatabaseName& name,
                                        platform::db::Connection& db, Context& context)
{
    const bool recorded = history::isPresent(readFacts(db).tables);
    const std::vector<history::Entry> entries = recorded ? history::read(db) : std::vector<history::Entry>{};
    QTextStream& out = context.streams.out;

    // JSON is written even for a database without history: "recorded" is false and "steps" is an
    // empty array. The exit status is success either way.
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray rows;
        for (const history::Entry& entry : entries)
            rows.append(QJsonObject{{QStringLiteral("run"), entry.run},
                                    {QStringLiteral("command"), entry.command},
                                    {QStringLiteral("from"), entry.from},
                                    {QStringLiteral("to"), entry.to},
                                    {QStringLiteral("started"), entry.started.toString(Qt::ISODateWithMs)},
                                    {QStringLiteral("durationMs"), entry.milliseconds},
                                    {QStringLiteral("user"), entry.user},
                                    {QStringLiteral("host"), entry.host},
                                    {QStringLiteral("programVersion"), entry.programVersion},
                                    {QStringLiteral("outcome"), entry.outcome},
                                    {QStringLiteral("detail"), entry.detail}});
        writeJson(context, QJsonObject{{QStringLiteral("database"), name.display()},
                                       {QStringLiteral("recorded"), recorded},
                                       {QStringLiteral("steps"), rows}});
        return exitcode::kSuccess;
    }

    // A missing history table is reported, not treated as an error, and the exit status stays
    // success.
    if (!recorded) {
        out << "No history was recorded in " << name.display()
            << ": velodrix-db keeps one from its first upgrade or create of a database on.\n";
        out.flush();
        return exitcode::kSuccess;
    }
    out << "Started (UTC)        Command  From   -> To      Duration  Outcome  By\n";
    for (const history::Entry& entry : entries) {
        // Every text read from the database passes through escapedForTerminal, while the date and
        // duration are formatted here. Padding does not cut, so a long value pushes the later
        // columns right. The duration is shown in seconds with two decimals and right-aligned in
        // eight characters: 1534 ms becomes "  1.53 s". An empty origin is shown as "-".
        out << entry.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).leftJustified(21)
            << escapedForTerminal(entry.command).leftJustified(9)
            << escapedForTerminal(entry.from.isEmpty() ? QStringLiteral("-") : entry.from).leftJustified(6) << " -> "
            << escapedForTerminal(entry.to).leftJustified(7) << ' '
            << QStringLiteral("%1 s").arg(double(entry.milliseconds) / 1000.0, 0, 'f', 2).rightJustified(8) << "  "
            << escapedForTerminal(entry.outcome).leftJustified(8) << ' '
            << escapedForTerminal(entry.user + u'@' + entry.host) << " (velodrix-db "
            << escapedForTerminal(entry.programVersion) << ")\n";
        // The detail may hold several lines; each non-empty one is printed under its step,
        // indented four spaces.
        for (const QString& line : entry.detail.split(u'\n', Qt::SkipEmptyParts))
            out << "    " << escapedForTerminal(line) << '\n';
    }
    // An existing but empty history table still prints the header, followed by this line.
    if (entries.empty())
        out << "(no step recorded)\n";
    out.flush();
    return exitcode::kSuccess;
}

}  // namespace admin
