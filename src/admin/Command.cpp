/*
 * Provides the shared option definitions, word wrapping and the base Command logic. run() parses
 * the arguments with --help always added, answers --help itself, and otherwise calls the
 * subclass's execute(). helpText() builds the usage, details, arguments and options sections.
 * usageError and failure print one-line errors and return their exit codes.
 */
#include "admin/Command.h"

#include "admin/ExitCode.h"

namespace admin {

QCommandLineOption helpOption()
{
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
}

QCommandLineOption jsonOption()
{
    return QCommandLineOption(QStringLiteral("json"), QStringLiteral("Write the result as JSON on standard output."));
}

// Greedy wrap at single blanks. The list starts with one empty line, so empty text still yields
// one line and callers can use front(). A word longer than width stays whole on its own line. With
// width 10, 'aaa bbb cccc' gives 'aaa bbb' and 'cccc', since 7 + 1 + 4 exceeds 10.
QStringList wrapped(const QString& text, int width)
{
    QStringList lines{QString()};
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!lines.back().isEmpty() && lines.back().size() + 1 + word.size() > width)
            lines << QString();
        lines.back() += (lines.back().isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return lines;
}

QString oneLine(const QString& text)
{
    return text.simplified();
}

int Command::run(const QStringList& arguments, Context& context)
{
    QCommandLineParser parser;
    parser.addOption(helpOption());
    parser.addOptions(options());
    // Any parse error, such as an unknown option or a missing value, becomes a usage error before
    // execute runs.
    if (!parser.parse(arguments))
        return usageError(context, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        context.streams.out << helpText();
        context.streams.out.flush();
        return exitcode::kSuccess;
    }
    return execute(parser, context);
}

QString Command::helpText() const
{
    QString text = QStringLiteral("Usage: velodrix-db %1 %2\n\n%3\n").arg(name(), synopsis(), description());
    if (!details().isEmpty())
        text += u'\n' + details() + u'\n';

    struct Row {
        QString left;
        QString right;
    };
    auto table = [](const QString& title, const QList<Row>& rows) {
        qsizetype width = 0;
        for (const Row& row : rows)
            width = std::max(width, row.left.size());
        QString block = u'\n' + title + QStringLiteral(":\n");
        for (const Row& row : rows) {
            // After a two-space margin the left column is padded to width + 2, so descriptions
            // start at column width + 4 and wrap at kHelpWidth - width - 4. A 20-character option
            // leaves 55 characters for its text.
            const QStringList lines = wrapped(row.right, kHelpWidth - int(width) - 4);
            block += QStringLiteral("  ") + row.left.leftJustified(width + 2) + lines.front() + u'\n';
            for (const QString& line : lines.mid(1))
                block += QString(width + 4, u' ') + line + u'\n';
        }
        return block;
    };

    QList<Row> arguments;
    for (const Positional& positional : positionals())
        arguments.append({positional.name, positional.description});
    if (!arguments.isEmpty())
        text += table(QStringLiteral("Arguments"), arguments);

    QList<Row> rows;
    for (const QCommandLineOption& option : options() + QList<QCommandLineOption>{helpOption()}) {
        QStringList names;
        for (const QString& n : option.names())
            names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
        QString left = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            left += u' ' + option.valueName();
        rows.append({left, option.description()});
    }
    text += table(QStringLiteral("Options"), rows);
    return text;
}

int Command::usageError(Context& context, const QString& message) const
{
    context.streams.err << "velodrix-db " << name() << ": " << oneLine(message) << " (see 'velodrix-db " << name()
                        << " --help')\n";
    context.streams.err.flush();
    return exitcode::kUsage;
}

int Command::failure(Context& context, const QString& message) const
{
    context.streams.err << "velodrix-db " << name() << ": " << oneLine(message) << '\n';
    context.streams.err.flush();
    return exitcode::kFailed;
}

}  // namespace admin
