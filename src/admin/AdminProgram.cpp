/*
 * Builds the program's help text, version line and roff manual page from one set of static tables,
 * and dispatches a command line to a registered command. The Item tables hold term and description
 * pairs whose descriptions carry line breaks sized for the help. itemList lays them out as
 * indented columns, while roffItems joins them back into single .TP paragraphs. runProgram first
 * consumes the leading options (--help, --version and the global options) and handles the built-in
 * help command. Otherwise it hands the remaining arguments to Command::run, with the globals moved
 * just after the command's name.
 */
#include "admin/AdminProgram.h"

#include "admin/ExitCode.h"
#include "schema/SchemaVersion.h"

#include <QCommandLineParser>

#include <algorithm>
#include <iterator>

namespace admin {
namespace {

// Shared by the help and the manual page.
const char* const kAbout =
    "Looks after the databases of the Velodrix document-management application:\n"
    "shows their state, upgrades them to the current schema version, creates new\n"
    "ones, copies data between them and edits their settings.";

// One row of a help list: term is the left column and text the description, where each '\n' starts
// a continuation line in the help.
struct Item {
    const char* term;
    const char* text;
};

const Item kDatabaseForms[] = {
    {"PATH", "a local database file (SQLite; the name may end in .mdb)"},
    {"--odbc STRING", "an ODBC connection string, such as\n'Driver={MariaDB Unicode};Server=dbhost;Database=velodrix'"},
    {"--dsn NAME", "an ODBC data source (odbc.ini)"},
};

const Item kEnvironment[] = {
    {"VELODRIX_ODBC_PASSWORD",
     "password for --odbc and --dsn databases when no\n--password-file FILE (readable by its owner only)\ngives one; "
     "else, on a terminal, asked for without\necho when the server wants one"},
    {"VELODRIX_ODBC_USER", "user for --odbc and --dsn (or Uid in the string)"},
    {"VELODRIX_DB_PASSWORD",
     "password of local database files; else the setting\nDatabase/Password in "
     "~/.config/Velodrix/\nVelodrixDbSetup.ini (else the application's own)"},
};

// The codes are written here as text, so a change to a value in the exit codes means a change to
// this table as well.
const Item kExitStatus[] = {
    {"0", "the command did its work; status: the database is current (the newest\nversion, in its shape)"},
    {"1", "the command failed (a database that cannot be opened, a failed step, a\nshape that differs from its "
          "version's after an upgrade, a busy upgrade\nlock, ...); status: the database is damaged or unknown"},
    {"2", "the command line is wrong (unknown command or option, missing argument);\nnothing was done"},
    {"3", "status only: the database is sound, with upgrade steps pending"},
};

// Options that may stand before the command; they count as the command's.
struct GlobalOption {
    const char* name;
    // True when the option needs a value, given either as --name=value or as the next argument.
    bool takesValue;
};
// runProgram accepts only these four names before the command, and only in their double-dash form.
const GlobalOption kGlobalOptions[] = {{"json", false}, {"odbc", true}, {"dsn", true}, {"password-file", true}};

const Item kGlobalOptionItems[] = {
    {"--json", "as the command's --json"},
    {"--odbc STRING", "as the command's --odbc"},
    {"--dsn NAME", "as the command's --dsn"},
    {"--password-file FILE", "as the command's --password-file"},
};

// Lays out items as '  TERM TEXT' with the term padded to width. Each further line of a text is
// indented width + 3 spaces (two of margin, the padded term, one blank), so it lines up under the
// first line. With width 1, the exit-status row for 0 starts '  0 ' and its second line is
// indented 4 spaces. A term longer than width is not cut; it pushes its text to the right.
QString itemList(const Item* begin, const Item* end, qsizetype width)
{
    QString text;
    for (const Item* item = begin; item != end; ++item) {
        const QStringList lines = QString::fromUtf8(item->text).split(u'\n');
        text += QStringLiteral("  ") + QString::fromUtf8(item->term).leftJustified(width) + u' ' + lines.front() + u'\n';
        for (const QString& line : lines.mid(1))
            text += QString(width + 3, u' ') + line + u'\n';
    }
    return text;
}

// Array form, so callers pass a table and its length comes from the type.
template <std::size_t N>
QString itemList(const Item (&items)[N], qsizetype width)
{
    return itemList(items, items + N, width);
}

// Backslashes are escaped first, so the backslashes added for hyphens are not doubled again. A
// line starting with '.' or an apostrophe gets \& in front, so roff does not read it as a request.
QString roffEscape(QString text)
{
    text.replace(u'\\', QStringLiteral("\\e"));
    text.replace(u'-', QStringLiteral("\\-"));
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.startsWith(u'.') || line.startsWith(u'\''))
            line.prepend(QStringLiteral("\\&"));
    return lines.join(u'\n');
}

template <std::size_t N>
QString roffItems(const Item (&items)[N])
{
    QString text;
    for (const Item& item : items) {
        // The help's line breaks are for its width; a path broken after a slash is one word again.
        const QString paragraph =
            QString::fromUtf8(item.text).replace(QStringLiteral("/\n"), QStringLiteral("/")).replace(u'\n', u' ');
        // Each item becomes a tagged paragraph: .TP, the bold term on the next line, then the
        // description as one line.
        text += QStringLiteral(".TP\n.B ") + roffEscape(QString::fromUtf8(item.term)) + u'\n' + roffEscape(paragraph) + u'\n';
    }
    return text;
}

}  // namespace

QString versionText()
{
    // The program version comes from the VELODRIX_VERSION macro and the schema version from
    // schema::kCurrentVersion, which is held as UTF-16.
    return QStringLiteral("velodrix-db %1 (schema version %2)\n")
        .arg(QStringLiteral(VELODRIX_VERSION), QString::fromUtf16(schema::kCurrentVersion));
}

QString programHelp(const CommandRegistry& registry)
{
    QString text = QStringLiteral("Usage: velodrix-db [global options] COMMAND [options] [arguments]\n"
                                  "       velodrix-db --help | --version | help COMMAND\n\n");
    text += QString::fromUtf8(kAbout) + QStringLiteral("\n\nCommands:\n");
    // Command names are padded to 10 columns; a longer name would run into its description.
    for (const auto& command : registry.commands())
        text += QStringLiteral("  ") + command->name().leftJustified(10) + command->description() + u'\n';
    // help is handled by runProgram, not by the registry, so its row is added here by hand after
    // the registered commands.
    text += QStringLiteral("  ") + QStringLiteral("help").leftJustified(10) + QStringLiteral("Show the help of a command.\n");
    // Each width is the longest term plus one: 13 characters for '--odbc STRING', 20 for
    // '--password-file FILE' and 22 for the longest environment variable, giving 14, 21 and 23.
    text += QStringLiteral("\nA database is named the same way by every command:\n") + itemList(kDatabaseForms, 14);
    text += QStringLiteral("\nGlobal options, given before the command, count as the command's own:\n") +
            itemList(kGlobalOptionItems, 21);
    text += QStringLiteral("\nPasswords never go on the command line; they come from:\n") + itemList(kEnvironment, 23);
    text += QStringLiteral("\nExit status:\n") + itemList(kExitStatus, 1);
    text += QStringLiteral("\nExamples:\n"
                           "  velodrix-db status /srv/velodrix/Velodrix.mdb\n"
                           "  velodrix-db upgrade --dry-run /srv/velodrix/Velodrix.mdb\n"
                           "  VELODRIX_ODBC_PASSWORD=... velodrix-db upgrade \\\n"
                           "      --odbc 'Driver={MariaDB Unicode};Server=dbhost;Database=velodrix'\n"
                           "  velodrix-db create /srv/velodrix/New.mdb\n"
                           "  velodrix-db --json status /srv/velodrix/Velodrix.mdb\n");
    text += QStringLiteral("\nRun 'velodrix-db COMMAND --help' for a command's arguments and options.\n");
    return text;
}

QString manPage(const CommandRegistry& registry)
{
    // .TH gives the page name, section 1, an empty date field, the version footer and the manual
    // title.
    QString page = QStringLiteral(".TH VELODRIX-DB 1 \"\" \"velodrix-db %1\" \"User Commands\"\n").arg(QStringLiteral(VELODRIX_VERSION));
    page += QStringLiteral(".SH NAME\nvelodrix\\-db \\- look after the databases of the Velodrix application\n");
    page += QStringLiteral(".SH SYNOPSIS\n.B velodrix\\-db\n[\\fIglobal options\\fR]\n.I COMMAND\n[\\fIoptions\\fR] [\\fIarguments\\fR]\n.br\n"
                           ".B velodrix\\-db\n\\-\\-help | \\-\\-version | help \\fICOMMAND\\fR\n");
    page += QStringLiteral(".SH DESCRIPTION\n") + roffEscape(QString::fromUtf8(kAbout)) + u'\n';
    page += QStringLiteral(".SH COMMANDS\n");
    for (const auto& command : registry.commands()) {
        // Each command gets a subsection titled with its name and synopsis, then its one-line
        // description and its details.
        page += QStringLiteral(".SS \"") + roffEscape(command->name() + u' ' + command->synopsis()) + QStringLiteral("\"\n");
        page += roffEscape(command->description()) + u'\n';
        if (!command->details().isEmpty())
            page += QStringLiteral(".PP\n") + roffEscape(command->details()).replace(QStringLiteral("\n\n"), QStringLiteral("\n.PP\n")) + u'\n';
        for (const Positional& positional : command->positionals())
            page += QStringLiteral(".TP\n.I ") + roffEscape(positional.name) + u'\n' + roffEscape(positional.description) + u'\n';
        // Options are listed as in Command::helpText, with help last. One-letter names take one
        // dash and others two, and a value name is set in italics.
        for (const QCommandLineOption& option : command->options() + QList<QCommandLineOption>{helpOption()}) {
            QStringList names;
            for (const QString& name : option.names())
                names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            page += QStringLiteral(".TP\n.B ") + roffEscape(names.join(QStringLiteral(", ")));
            if (!option.valueName().isEmpty())
                page += QStringLiteral(" \\fI") + roffEscape(option.valueName()) + QStringLiteral("\\fR");
            page += u'\n' + roffEscape(option.description()) + u'\n';
        }
    }
    page += QStringLiteral(".SH DATABASES\nEvery command names a database the same way:\n") + roffItems(kDatabaseForms);
    page += QStringLiteral(".SH GLOBAL OPTIONS\nGiven before the command, they count as the command's own.\n") +
            roffItems(kGlobalOptionItems);
    page += QStringLiteral(".SH ENVIRONMENT\nPasswords never go on the command line.\n") + roffItems(kEnvironment);
    page += QStringLiteral(".SH EXIT STATUS\n") + roffItems(kExitStatus);
    page += QStringLiteral(".SH SEE ALSO\n.BR VelodrixDbSetup (1)\n");
    return page;
}

// Options before the command name are read here by hand, not by QCommandLineParser, because they
// belong to the command that follows.
int runProgram(const QStringList& arguments, Context& context)
{
    CommandRegistry registry;
    QTextStream& err = context.streams.err;
    // Writes a command-line error to the error stream and yields kUsage; every early rejection in
    // this function goes through it.
    auto usage = [&](const QString& message) {
        err << "velodrix-db: " << message << " (see 'velodrix-db --help')\n";
        err.flush();
        return exitcode::kUsage;
    };

    // Before the command: --help, --version, or options the command takes.
    QStringList globals;
    bool help = false;
    bool version = false;
    qsizetype next = 0;
    // The scan stops at the first argument not starting with '-', or at a lone '-', which is then
    // taken as the command name.
    for (; next < arguments.size() && arguments[next].startsWith(u'-') && arguments[next] != u"-"; ++next) {
        const QString& argument = arguments[next];
        // '--' before any command is rejected rather than treated as the end of the options.
        if (argument == u"--")
            return usage(QStringLiteral("name the command before '--'"));
        if (argument == u"-h" || argument == u"--help") {
            help = true;
            continue;
        }
        if (argument == u"--version") {
            version = true;
            continue;
        }
        // The option name without its dashes and without any '=value': '--odbc=X' and '-odbc' both
        // give 'odbc'.
        const QString optionName = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1).section(u'=', 0, 0);
        const auto global = std::find_if(std::begin(kGlobalOptions), std::end(kGlobalOptions),
                                         [&](const GlobalOption& o) { return optionName == QLatin1String(o.name); });
        // A known name with a single dash, such as -json, is still refused, so only --name forms
        // reach the command.
        if (global == std::end(kGlobalOptions) || !argument.startsWith(QStringLiteral("--")))
            return usage(QStringLiteral("Unknown option '%1'.").arg(optionName));
        globals << argument;
        // Without '=', the next argument is taken as the value even if it starts with '-'. For
        // example, '--dsn prod status DB' yields globals ['--dsn', 'prod'] and rest ['status',
        // 'DB'].
        if (global->takesValue && !argument.contains(u'=')) {
            if (next + 1 >= arguments.size())
                return usage(QStringLiteral("Missing value after '%1'.").arg(argument));
            globals << arguments[++next];
        }
    }
    const QStringList rest = arguments.mid(next);
    // --help and --version admit no command and no globals. A repeated --help is still accepted,
    // since it only sets the flag again.
    if (help || version) {
        if (!rest.isEmpty() || !globals.isEmpty() || (help && version))
            return usage(QStringLiteral("--help and --version stand alone"));
        context.streams.out << (help ? programHelp(registry) : versionText());
        context.streams.out.flush();
        return exitcode::kSuccess;
    }
    if (rest.isEmpty())
        return usage(globals.isEmpty() ? QStringLiteral("no command given")
                                       : QStringLiteral("no command given after the options"));

    const QString name = rest.front();
    // The help command is not in the registry. Alone, it prints the program help; with one name,
    // that command's help. With more arguments, or with any global option, it is a usage error.
    if (name == u"help") {
        if (!globals.isEmpty())
            return usage(QStringLiteral("help takes no options"));
        if (rest.size() == 1) {
            context.streams.out << programHelp(registry);
            context.streams.out.flush();
            return exitcode::kSuccess;
        }
        const Command* command = rest.size() == 2 ? registry.find(rest[1]) : nullptr;
        if (!command)
            return usage(rest.size() == 2 ? QStringLiteral("unknown command '%1'").arg(rest[1])
                                          : QStringLiteral("help takes one command name"));
        context.streams.out << command->helpText();
        context.streams.out.flush();
        return exitcode::kSuccess;
    }
    Command* command = registry.find(name);
    if (!command)
        return usage(QStringLiteral("unknown command '%1'").arg(name));
    // Globals go right after the name and before the command's own arguments, so the earlier
    // example runs as ['status', '--dsn', 'prod', 'DB']. A command without one of the given
    // options rejects it through its strict parser.
    return command->run(QStringList{name} + globals + rest.mid(1), context);
}

}  // namespace admin
