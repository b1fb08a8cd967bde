// The driver name `SQL Server` on a machine that only has FreeTDS's ODBC
// driver: the choice itself, and both programs run against a private ODBC
// configuration and a loopback port where nothing listens.
#include "admin/AdminRun.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/odbc/SqlServerDriverFallback.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <map>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using platform::db::ConnectionString;
using platform::db::DbError;
using platform::db::odbc::chooseSqlServerDriver;

// Used by the kept cases, the FreeTDS cases and the missing-driver test: a braced driver name "SQL
// Server" with a comma-separated port in the server value.
const QString kSqlServerString = QStringLiteral("driver={SQL Server};server=dbhost,1433;database=Velodrix");

// Every attribute of a connection string, keys lower-cased.
std::map<QString, QString> attributesOf(const QString& text)
{
    // Collecting the parsed attributes into a map makes the comparison ignore the order in which
    // the rewritten string lists them and how it braces the values.
    const ConnectionString parsed(text);
    std::map<QString, QString> attributes;
    for (const QString& key : parsed.keys())
        attributes[key] = *parsed.value(key);
    return attributes;
}

// A string that must pass through unchanged, together with the driver names reported as installed
// for that call.
struct KeptCase {
    const char* name;
    QString connectionString;
    QStringList installed;
};

// GoogleTest calls this overload to print a parameter in its output; only the case name is
// printed.
void PrintTo(const KeptCase& c, std::ostream* os)
{
    *os << c.name;
}

// The string goes to the driver manager exactly as written.
class SqlServerDriverKeptTest : public ::testing::TestWithParam<KeptCase> {};

TEST_P(SqlServerDriverKeptTest, HandsTheStringOnAsWritten)
{
    // The installed list comes from the case, so the outcome does not depend on the drivers
    // registered on this machine.
    const auto choice = chooseSqlServerDriver(GetParam().connectionString, GetParam().installed);
    EXPECT_EQ(choice.connectionString, GetParam().connectionString);
    EXPECT_FALSE(choice.freeTds);
}

// A "SQL Server" entry is matched without regard to letter case. Strings that name another driver,
// and a bare data source name, are kept whether the list is empty or contains FreeTDS. The lambda
// turns each case name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlServerDriverKeptTest,
    ::testing::Values(KeptCase{"RegisteredByHand", kSqlServerString, {"FreeTDS", "SQL Server"}},
                      KeptCase{"RegisteredInOtherLetterCase", kSqlServerString, {"FreeTDS", "sql server"}},
                      KeptCase{"AnotherDriver", "Driver={MariaDB Unicode};Server=127.0.0.1;Database=velodrix", {}},
                      KeptCase{"AccessDriver", "driver={Microsoft Access Driver (*.mdb)};DBQ=/tmp/x.mdb", {"FreeTDS"}},
                      KeptCase{"DataSourceName", "VelodrixDb", {"FreeTDS"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FreeTdsCase {
    const char* name;
    QString connectionString;
    std::map<QString, QString> expected;  // every attribute that FreeTDS's driver gets
    QStringList added;                    // the settings said to be added
};

void PrintTo(const FreeTdsCase& c, std::ostream* os)
{
    *os << c.name;
}

// The same attributes with FreeTDS's driver and the settings that SQL Server needs.
class SqlServerDriverFreeTdsTest : public ::testing::TestWithParam<FreeTdsCase> {};

TEST_P(SqlServerDriverFreeTdsTest, OpensTheSameAttributesWithFreeTds)
{
    // FreeTDS is installed but "SQL Server" is not, which is the situation that leads to the
    // substitution.
    const auto choice = chooseSqlServerDriver(GetParam().connectionString, {"MariaDB Unicode", "FreeTDS"});
    EXPECT_TRUE(choice.freeTds);
    // On failure the rewritten string itself is printed, because the map shows only the parsed
    // values.
    EXPECT_EQ(attributesOf(choice.connectionString), GetParam().expected) << choice.connectionString.toStdString();
    // Compared as an ordered list, TDS_Version before ClientCharset; a setting the string already
    // has is not listed.
    EXPECT_EQ(choice.settingsAdded, GetParam().added);
}

// The first case gets both settings. The second matches "sql server" regardless of case and keeps
// its own TDS_Version=7.2, so only ClientCharset is added. Its braced server value holds a
// semicolon and its unbraced database value holds braces; both must read back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlServerDriverFreeTdsTest,
    ::testing::Values(
        FreeTdsCase{"AsTheSetupWritesIt",
                    kSqlServerString,
                    {{"driver", "FreeTDS"},
                     {"server", "dbhost,1433"},
                     {"database", "Velodrix"},
                     {"tds_version", "7.4"},
                     {"clientcharset", "UTF-8"}},
                    {"TDS_Version=7.4", "ClientCharset=UTF-8"}},
        // What the string sets itself stays; values that need braces get them.
        FreeTdsCase{"OwnSettingsAndBracedValues",
                    "Driver={sql server};Server={db;host};Database=Velo}}drix;TDS_Version=7.2",
                    {{"driver", "FreeTDS"},
                     {"server", "db;host"},
                     {"database", "Velo}}drix"},
                     {"tds_version", "7.2"},
                     {"clientcharset", "UTF-8"}},
                    {"ClientCharset=UTF-8"}}),
    [](const auto& info) { return std::string(info.param.name); });

// With neither driver installed the call throws DbError with kProviderFailure. The description
// must quote both driver names, the tdsodbc package and the odbcinst -q -d command that lists the
// registered drivers.
TEST(SqlServerDriverFallback, WithoutEitherDriverSaysWhatWasLookedForAndWhereToGetOne)
{
    try {
        chooseSqlServerDriver(kSqlServerString, {"MariaDB Unicode"});
        FAIL() << "no error";
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), platform::db::errors::kProviderFailure);
        for (const char* part : {"\"SQL Server\"", "\"FreeTDS\"", "tdsodbc", "odbcinst -q -d"})
            EXPECT_TRUE(error.description().contains(QLatin1String(part)))
                << part << " in " << error.description().toStdString();
    }
}

// ---- Both programs, each run as its own process. ----

// Debian's own entry for FreeTDS's driver, as the package tdsodbc registers it.
const QString kDebianFreeTdsEntry = QStringLiteral("/usr/share/tdsodbc/odbcinst.ini");
// Printed after each program's prefix when FreeTDS stands in. The runs count exact copies of it,
// so the wording and the order of the two settings must match.
const QString kNotice = QStringLiteral("No ODBC driver is registered under the name \"SQL Server\": using FreeTDS's "
                                       "driver \"FreeTDS\" in its place (TDS_Version=7.4, ClientCharset=UTF-8).\n");
// Passed to both programs through their password variables; every run checks that it never appears
// in the output.
const QString kPassword = QStringLiteral("Fb4-sql+Tq27");

// A loopback port where nothing listens: one the system just handed out and took back.
int freeLoopbackPort()
{
    // Binding to port 0 on loopback makes the system pick a free port, and getsockname reports
    // which one. Closing the socket releases the port with no listener, so a connection to it is
    // refused. Any failure returns 0, which the test rejects.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    // The port is stored in network byte order; ntohs converts it into the number used in the
    // server value.
    return bound ? ntohs(address.sin_port) : 0;
}

enum class Program { Setup, Admin };
enum class Registered { FreeTdsOnly, SqlServerByHandAndFreeTds, OtherDriverOnly };

struct RunCase {
    const char* name;
    Program program;
    Registered registered;
    QStringList shows;  // each in the run's output
    QStringList never;  // none of them in it
    int notices;        // lines saying that FreeTDS stands in
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each test instance gets its own temporary folder, which serves as the ODBC system configuration
// folder, the home folder and the working directory of the child process.
class SqlServerDriverRunTest : public ::testing::TestWithParam<RunCase> {
protected:
    // The private ODBC configuration: odbcinst.ini with the case's drivers, an empty odbc.ini.
    void writeConfiguration()
    {
        QByteArray drivers;
        // The hand-registered driver points at a library path that is never created, so loading it
        // fails and the error names that path.
        if (GetParam().registered == Registered::SqlServerByHandAndFreeTds)
            drivers += "[SQL Server]\nDriver = " + handRegisteredLibrary().toUtf8() + "\n\n";
        // All other cases copy the entry that tdsodbc installs, so the test needs that package on
        // the machine.
        if (GetParam().registered == Registered::OtherDriverOnly) {
            drivers += "[MariaDB Unicode]\nDriver = libmaodbc.so\n";
        } else {
            QFile debian(kDebianFreeTdsEntry);
            ASSERT_TRUE(debian.open(QIODevice::ReadOnly)) << "install tdsodbc (scripts/install-deps.sh)";
            drivers += debian.readAll();
        }
        for (const auto& [name, content] : {std::pair{"odbcinst.ini", drivers}, std::pair{"odbc.ini", QByteArray()}}) {
            QFile file(m_folder.filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }

    QString handRegisteredLibrary() const { return m_folder.filePath(QStringLiteral("libhandregistered.so")); }

    QStringList arguments(int port) const
    {
        const QString server = QStringLiteral("127.0.0.1,%1").arg(port);
        if (GetParam().program == Program::Setup)
            return {QStringLiteral("provider=sql|server=%1|database=Velodrix|savepath=%2")
                        .arg(server, m_folder.filePath(QStringLiteral("Documenten")))};
        return {QStringLiteral("status"), QStringLiteral("--odbc"),
                QStringLiteral("Driver={SQL Server};Server=%1;Database=Velodrix").arg(server)};
    }

    QProcessEnvironment environment() const
    {
        // Display variables and any ODBC or FreeTDS overrides are removed, so the child finds no
        // display and reads only the private configuration.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "ODBCINI",
                                 "ODBCINSTINI", "FREETDSCONF", "TDSDUMP"})
            environment.remove(QString::fromLatin1(name));
        // unixODBC looks for odbcinst.ini and odbc.ini in ODBCSYSINI. Moving HOME and the XDG
        // folders into the test folder keeps per-user files out as well.
        environment.insert(QStringLiteral("ODBCSYSINI"), m_folder.path());
        environment.insert(QStringLiteral("HOME"), m_folder.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_folder.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("VELODRIX_DB_PASSWORD"), kPassword);
        environment.insert(QStringLiteral("VELODRIX_ODBC_PASSWORD"), kPassword);
        return environment;
    }

    QTemporaryDir m_folder;
};

// No server listens on the port, and in some cases the driver cannot be loaded or found, so every
// case must exit with code 1. The output shows which failure it was.
TEST_P(SqlServerDriverRunTest, EndsWithTheDriversOwnErrorOrTheMissingDriver)
{
    writeConfiguration();
    const int port = freeLoopbackPort();
    ASSERT_NE(port, 0);

    QProcess program;
    program.setProcessEnvironment(environment());
    program.setWorkingDirectory(m_folder.path());
    // Reading from standard input meets end of file at once, so a prompt cannot make the child
    // wait.
    program.setStandardInputFile(QProcess::nullDevice());
    const bool setup = GetParam().program == Program::Setup;
    program.start(setup ? QStringLiteral(VELODRIX_PROGRAM) : testsupport::adminProgramPath(), arguments(port));
    ASSERT_TRUE(program.waitForFinished(60000));
    // Standard output comes first, then standard error, so a message is found whichever stream it
    // went to.
    const QString output =
        QString::fromLocal8Bit(program.readAllStandardOutput()) + QString::fromLocal8Bit(program.readAllStandardError());

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    const std::string shown = output.toStdString();
    EXPECT_EQ(program.exitCode(), 1) << shown;
    // Taken by copy so that replace() can put the hand-registered library's path in place of %LIB.
    for (QString part : GetParam().shows)
        EXPECT_TRUE(output.contains(part.replace(QStringLiteral("%LIB"), handRegisteredLibrary())))
            << part.toStdString() << " in " << shown;
    for (const QString& never : GetParam().never + QStringList{kPassword})
        EXPECT_FALSE(output.contains(never)) << never.toStdString() << " in " << shown;
    // The count is exact: 1 where FreeTDS stands in and 0 otherwise, so a notice printed twice
    // also fails.
    EXPECT_EQ(output.count(kNotice), GetParam().notices) << shown;
}

// These prefixes come before each program's open failure. The admin prefix stops where the port
// begins, because the port differs from run to run.
const QString kSetupOpenFailed = QStringLiteral("VelodrixDbSetup: De database kan niet worden geopend: ");
const QString kAdminOpenFailed = QStringLiteral("velodrix-db status: cannot open Velodrix on 127.0.0.1,");
const QString kNoDriver = QStringLiteral("No ODBC driver is registered under the name \"SQL Server\", nor FreeTDS's "
                                         "driver \"FreeTDS\" that stands in for it. Install the Debian package tdsodbc");

// With FreeTDS only, each program prints the notice once and fails with FreeTDS's own connection
// error. A hand-registered entry fails on its missing library and shows no FreeTDS text. With only
// another driver, the setup program prints the no-driver text right after its prefix; the admin
// tool may print the two apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlServerDriverRunTest,
    ::testing::Values(
        RunCase{"Setup_FreeTdsOnly", Program::Setup, Registered::FreeTdsOnly,
                {"VelodrixDbSetup: " + kNotice, kSetupOpenFailed, "[FreeTDS][SQL Server]Unable to connect"},
                {"Can't open lib"}, 1},
        RunCase{"Admin_FreeTdsOnly", Program::Admin, Registered::FreeTdsOnly,
                {"velodrix-db: " + kNotice, kAdminOpenFailed, "[FreeTDS][SQL Server]Unable to connect"},
                {"Can't open lib"}, 1},
        // The administrator's entry is taken, though its library is missing.
        RunCase{"Setup_SqlServerRegisteredByHand", Program::Setup, Registered::SqlServerByHandAndFreeTds,
                {kSetupOpenFailed, "Can't open lib '%LIB'"}, {"[FreeTDS]"}, 0},
        RunCase{"Admin_SqlServerRegisteredByHand", Program::Admin, Registered::SqlServerByHandAndFreeTds,
                {kAdminOpenFailed, "Can't open lib '%LIB'"}, {"[FreeTDS]"}, 0},
        RunCase{"Setup_NoDriver", Program::Setup, Registered::OtherDriverOnly, {kSetupOpenFailed + kNoDriver},
                {"Can't open lib", "[FreeTDS]"}, 0},
        RunCase{"Admin_NoDriver", Program::Admin, Registered::OtherDriverOnly, {kAdminOpenFailed, kNoDriver},
                {"Can't open lib", "[FreeTDS]"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
