#pragma once

#include "admin/Streams.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

namespace admin {

class Terminal;

// What every command gets besides its own arguments.
struct Context {
    Streams streams;
    // The default-data database that `create` starts from.
    QString defaultDataPath;
    // Who can be asked a question (a password, a confirmation); null when
    // standard input is no terminal: then nobody is asked.
    Terminal* terminal = nullptr;
};

struct Positional {
    QString name;         // as the usage line shows it: "DB", "PATH"
    QString description;
};

// One subcommand of velodrix-db. It knows its name, its help texts, its
// positional arguments and options; run() parses its arguments strictly (an
// unknown or malformed option is a usage error, never ignored) and calls
// execute().
class Command {
public:
    virtual ~Command() = default;

    virtual QString name() const = 0;
    // One line for the program's list of commands.
    virtual QString description() const = 0;
    // The usage line after "velodrix-db NAME": "[options] DB".
    virtual QString synopsis() const = 0;
    // Paragraphs after the description in the command's help (may be empty).
    virtual QString details() const { return {}; }
    virtual QList<Positional> positionals() const { return {}; }
    virtual QList<QCommandLineOption> options() const { return {}; }

    // `arguments` starts with the command's name. Returns the exit status.
    int run(const QStringList& arguments, Context& context);

    // The text of `velodrix-db NAME --help` and `velodrix-db help NAME`.
    QString helpText() const;

protected:
    virtual int execute(const QCommandLineParser& parser, Context& context) = 0;

    // Prints one line, "velodrix-db NAME: message (see ... --help)"; returns kUsage.
    int usageError(Context& context, const QString& message) const;
    // Prints "velodrix-db NAME: message"; returns kFailed.
    int failure(Context& context, const QString& message) const;
};

// The option every command has.
QCommandLineOption helpOption();
QCommandLineOption jsonOption();

// The width help texts are written for.
inline constexpr int kHelpWidth = 79;
// `text` broken into lines of at most `width` characters (at blanks).
QStringList wrapped(const QString& text, int width);

// A message fit for one line: line breaks of driver messages become blanks.
QString oneLine(const QString& text);

}  // namespace admin
