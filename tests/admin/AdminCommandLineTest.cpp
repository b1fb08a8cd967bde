// The command line of velodrix-db: help, version, usage errors and failures
// that must each give one clear line, the right exit status and no secret.
#include "admin/AdminRun.h"

#include "admin/AdminProgram.h"
#include "admin/CommandRegistry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using testsupport::runAdmin;

namespace {

struct BadInput {
    const char* name;
    QStringList arguments;
    int status;
    const char* message;  // a part of the one error line
};

// Creates the file "notes.mdb" in folder with one line of text and returns its path. Opening
// WriteOnly truncates, so the substitution loop can call it once per argument and the file still
// holds that single line.
QString notADatabase(QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("notes.mdb"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("these are notes, not a database\n");
    return path;
}

// The fixture holds no state: every case comes from the BadInput table, and each run gets its own
// temporary folder.
class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, GivesOneLineAndItsStatus)
{
    QTemporaryDir folder;
    // The arguments are copied so the placeholders can be replaced for this run without changing
    // the shared parameter.
    QStringList arguments = GetParam().arguments;
    for (QString& argument : arguments) {
        // Every argument is searched for both placeholders, so a case may put @DIR@ inside a
        // longer path, as in "@DIR@/gone/x.mdb".
        argument.replace(QStringLiteral("@NOTADB@"), notADatabase(folder));
        argument.replace(QStringLiteral("@DIR@"), folder.path());
    }
    // The password is placed in the environment before the run so the secret check below also
    // covers that source. It is removed right after, so later tests run without it.
    qputenv("VELODRIX_ODBC_PASSWORD", "s3cr3t-odbc-word");
    const auto result = runAdmin(arguments);
    qunsetenv("VELODRIX_ODBC_PASSWORD");

    // Usage errors are expected to exit with 2 and failures on a real target with 1, as the table
    // lists them.
    EXPECT_EQ(result.status, GetParam().status) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    // Exactly one newline means the whole error is a single line.
    EXPECT_EQ(result.err.count(u'\n'), 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("velodrix-db"))) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(GetParam().message))) << result.err.toStdString();
    // What the user gave, never a temporary name.
    EXPECT_FALSE(result.err.contains(QStringLiteral(".partial"))) << result.err.toStdString();
    // The first secret is the environment value set above, and the second is the PWD of the
    // PasswordOnCommandLine case. None may appear in the error, whatever the case.
    for (const char* secret : {"s3cr3t-odbc-word", "visible-pw", "Mx72p5n9"})
        EXPECT_FALSE(result.err.contains(QString::fromUtf8(secret))) << result.err.toStdString();
}

// The name lambda gives each case its readable suffix, so every name in the table must be unique
// and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    ::testing::Values(
        BadInput{"NoCommand", {}, 2, "no command given"},
        BadInput{"UnknownCommand", {"stauts", "x.mdb"}, 2, "unknown command 'stauts'"},
        BadInput{"UnknownTopOption", {"--verbose", "status"}, 2, "Unknown option 'verbose'"},
        BadInput{"HelpForUnknownCommand", {"help", "frobnicate"}, 2, "unknown command 'frobnicate'"},
        BadInput{"MistypedDryRun", {"upgrade", "@DIR@/x.mdb", "--dry-rnu"}, 2, "Unknown option 'dry-rnu'"},
        BadInput{"DryRunWithValue", {"upgrade", "@DIR@/x.mdb", "--dry-run=yes"}, 2, "Unexpected value after '--dry-run'"},
        BadInput{"MissingDatabase", {"status"}, 2, "no database given"},
        BadInput{"TwoDatabases", {"status", "a.mdb", "--dsn", "VelodrixDb"}, 2, "unexpected argument 'a.mdb'"},
        BadInput{"ExtraArgument", {"status", "a.mdb", "b.mdb"}, 2, "unexpected argument 'b.mdb'"},
        BadInput{"WaitNotANumber", {"upgrade", "@DIR@/x.mdb", "--wait", "soon"}, 2, "--wait takes one number"},
        BadInput{"PasswordOnCommandLine",
                 {"status", "--odbc", "Driver={MariaDB Unicode};Server=127.0.0.1;Uid=u;PWD=visible-pw"},
                 2,
                 "leave the password out of --odbc"},
        BadInput{"SettingsUnknownAction", {"settings", "a.mdb", "remove", "A", "B"}, 2, "unknown action 'remove'"},
        BadInput{"SettingsGetWithoutKey", {"settings", "a.mdb", "get", "Build"}, 2, "'get' takes 2 argument(s)"},
        BadInput{"ImportWithoutTarget", {"import", "--from", "a.mdb"}, 2, "no database given: name --to"},
        BadInput{"CreateWithoutPath", {"create"}, 2, "no PATH given"},
        BadInput{"MissingFile", {"status", "@DIR@/missing.mdb"}, 1, "missing.mdb: no such file"},
        BadInput{"NotADatabase", {"upgrade", "@NOTADB@"}, 1, "Unrecognized database format"},
        BadInput{"Folder", {"status", "@DIR@"}, 1, "not a file"},
        BadInput{"ServerDown",
                 {"status", "--odbc", "Driver={MariaDB Unicode};Server=127.0.0.1;Port=1;Database=x;Uid=velodrix"},
                 1,
                 "cannot open x on 127.0.0.1:1"},
        BadInput{"CreateOverExisting", {"create", "@NOTADB@"}, 1, "exists already"},
        BadInput{"CreateInAMissingFolder", {"create", "@DIR@/gone/x.mdb"}, 1, "gone/x.mdb was not created: cannot write "},
        BadInput{"GlobalOptionWithoutValue", {"--odbc"}, 2, "Missing value after '--odbc'"},
        BadInput{"UnknownGlobalOption", {"--force", "unlock", "x.mdb"}, 2, "Unknown option 'force'"},
        BadInput{"UpgradeToAnUnknownVersion", {"upgrade", "--to", "1.2", "x.mdb"}, 2, "--to takes one version"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdminHelp, ProgramHelpNamesEveryCommandAndTheExitStatuses)
{
    const auto result = runAdmin({QStringLiteral("--help")});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.err.isEmpty());
    // Program help must start with the usage line, followed by the help text, with nothing printed
    // to the error stream.
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("Usage: velodrix-db [global options] COMMAND [options] [arguments]\n")));
    // A leading "\n  " makes each command name match only at the start of an indented line, not
    // anywhere inside the text. "\n  3 status only: " checks that exit status 3 is described as
    // belonging to status alone.
    for (const char* text : {"\n  status ", "\n  upgrade ", "\n  create ", "\n  import ", "\n  settings ", "\n  history ",
                             "\n  unlock ", "\n  help ", "--odbc STRING", "--dsn NAME", "VELODRIX_ODBC_PASSWORD",
                             "--password-file", "\n  2 ", "\n  3 status only: "})
        EXPECT_TRUE(result.out.contains(QString::fromUtf8(text))) << text;
    // The bare "help" command must print the same text as --help, byte for byte.
    EXPECT_EQ(runAdmin({QStringLiteral("help")}).out, result.out);
}

// For each command in the registry, "help NAME" and "NAME --help" must give identical output with
// status 0.
TEST(AdminHelp, EachCommandHasOneHelpByBothRoads)
{
    const admin::CommandRegistry registry;
    for (const auto& command : registry.commands()) {
        const auto asked = runAdmin({QStringLiteral("help"), command->name()});
        const auto option = runAdmin({command->name(), QStringLiteral("--help")});
        EXPECT_EQ(asked.status, 0);
        EXPECT_EQ(option.status, 0);
        EXPECT_EQ(asked.out, option.out);
        // The space after the name keeps a command from matching the usage line of a longer name
        // that starts with it.
        EXPECT_TRUE(option.out.startsWith(QStringLiteral("Usage: velodrix-db ") + command->name() + u' '));
        EXPECT_TRUE(option.out.contains(QStringLiteral("  -h, --help")));
    }
}

TEST(AdminHelp, VersionNamesTheSchemaVersion)
{
    const auto result = runAdmin({QStringLiteral("--version")});
    EXPECT_EQ(result.status, 0);
    // The whole line is compared, so the program version and the schema version must both read
    // 1.1.8.
    EXPECT_EQ(result.out, QStringLiteral("velodrix-db 1.1.8 (schema version 1.1.8)\n"));
}

// Every command and option the program knows is in the completion and the
// manual page, and the completion offers nothing the program would refuse.
TEST(AdminHelp, CompletionAndManualPageFollowTheCommands)
{
    // The completion script is read from the source tree through VELODRIX_SOURCE_DIR, so the file
    // that ships is the one checked.
    QFile file(QStringLiteral(VELODRIX_SOURCE_DIR "/resources/bash-completion/velodrix-db"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString completion = QString::fromUtf8(file.readAll());
    const admin::CommandRegistry registry;
    const QString page = admin::manPage(registry);
    QSet<QString> known{QStringLiteral("--help"), QStringLiteral("--version")};
    for (const auto& command : registry.commands()) {
        // The expression matches a case branch such as `status) options="..."` at the start of a
        // line. Capture 1 is the list of options offered for that command.
        const QRegularExpression line(QStringLiteral("\\n\\s*%1\\) options=\"([^\"]*)\"").arg(command->name()));
        const auto match = line.match(completion);
        ASSERT_TRUE(match.hasMatch()) << command->name().toStdString();
        QString offered = match.captured(1);
        // The script's shared variable is expanded into the three database options before the
        // lists are compared.
        offered.replace(QStringLiteral("$database_options"), QStringLiteral("--odbc --dsn --password-file"));
        QStringList expected{QStringLiteral("--help")};
        // The last of an option's names is written with two dashes to form the expected long
        // option, next to --help, which every command has.
        for (const auto& option : command->options())
            expected << QStringLiteral("--") + option.names().last();
        // Both lists are sorted so order does not matter. A duplicate offered once too often still
        // makes the lists differ.
        QStringList offeredList = offered.split(u' ', Qt::SkipEmptyParts);
        offeredList.sort();
        expected.sort();
        EXPECT_EQ(offeredList, expected) << command->name().toStdString();
        // The text between commands=" and the next quote, split on spaces, must contain the
        // command's name.
        EXPECT_TRUE(completion.contains(QStringLiteral("commands=\"")) &&
                    completion.section(QStringLiteral("commands=\""), 1).section(u'"', 0, 0).split(u' ').contains(
                        command->name()));
        EXPECT_TRUE(page.contains(QStringLiteral(".SS \"") + command->name() + u' ')) << command->name().toStdString();
        // The manual page writes hyphens as \-, so "--dry-run" is looked for as "\-\-dry\-run".
        for (const QString& option : expected)
            EXPECT_TRUE(page.contains(QString(option).replace(u'-', QStringLiteral("\\-"))))
                << option.toStdString();
    }
    // The exit-status checks below look only at the text after this heading, so a code mentioned
    // elsewhere on the page does not count.
    EXPECT_TRUE(page.contains(QStringLiteral(".SH EXIT STATUS")));
    // Every exit status is documented, status's own among them.
    for (const char* code : {".B 0\n", ".B 1\n", ".B 2\n", ".B 3\nstatus only: "})
        EXPECT_TRUE(page.section(QStringLiteral(".SH EXIT STATUS"), 1).contains(QString::fromUtf8(code))) << code;
}

}  // namespace
