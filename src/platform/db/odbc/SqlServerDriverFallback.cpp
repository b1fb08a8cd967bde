#include "platform/db/odbc/SqlServerDriverFallback.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/odbc/OdbcHandle.h"

#include <QCoreApplication>

#include <array>
#include <atomic>
#include <cstdio>
#include <utility>

namespace platform::db::odbc {
namespace {

// What FreeTDS needs for SQL Server and the system's texts: a protocol of the
// 7.x family (a server older than 2012 answers with its own), and UTF-8 on
// the client side, so that no character of a text is lost on the way.
const std::array<std::pair<QString, QString>, 2> kFreeTdsSettings{{
    {QStringLiteral("TDS_Version"), QStringLiteral("7.4")},
    {QStringLiteral("ClientCharset"), QStringLiteral("UTF-8")},
}};

bool namesSqlServerDriver(const ConnectionString& parsed)
{
    return !parsed.isDataSourceName() && parsed.driver().compare(kSqlServerDriver, Qt::CaseInsensitive) == 0;
}

bool listed(const QStringList& installed, const QString& driver)
{
    return installed.contains(driver, Qt::CaseInsensitive);
}

QString attribute(const QString& key, const QString& value)
{
    if (!value.contains(u';') && !value.contains(u'}') && !value.startsWith(u'{'))
        return key + u'=' + value;
    QString braced = value;
    braced.replace(u'}', QStringLiteral("}}"));
    return key + QStringLiteral("={") + braced + u'}';
}

DriverChoice freeTdsChoice(const ConnectionString& parsed)
{
    DriverChoice choice{{}, true, {}};
    QStringList attributes{attribute(QStringLiteral("DRIVER"), kFreeTdsDriver)};
    for (const QString& key : parsed.keys())
        if (key != u"driver")
            attributes << attribute(key, *parsed.value(key));
    for (const auto& [key, value] : kFreeTdsSettings)
        if (!parsed.value(key)) {
            attributes << attribute(key, value);
            choice.settingsAdded << key + u'=' + value;
        }
    choice.connectionString = attributes.join(u';');
    return choice;
}

// Said once in a run, in the form of the console's messages: the
// connection string is never part of it.
void sayFreeTdsStandsIn(const QStringList& settingsAdded)
{
    static std::atomic<bool> said{false};
    if (said.exchange(true))
        return;
    const QString settings =
        settingsAdded.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(settingsAdded.join(QStringLiteral(", ")));
    const QString program = QCoreApplication::applicationName();
    const QString line = (program.isEmpty() ? QString() : program + QStringLiteral(": ")) +
                         QStringLiteral("No ODBC driver is registered under the name \"%1\": using FreeTDS's driver "
                                        "\"%2\" in its place%3.\n")
                             .arg(kSqlServerDriver, kFreeTdsDriver, settings);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

}  // namespace

QStringList installedDrivers(SQLHENV environment)
{
    QStringList names;
    std::array<SQLWCHAR, 256> name{};
    std::array<SQLWCHAR, 1024> attributes{};
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT attributesLength = 0;
        const SQLRETURN rc = SQLDriversW(environment, direction, name.data(), SQLSMALLINT(name.size()), &nameLength,
                                         attributes.data(), SQLSMALLINT(attributes.size()), &attributesLength);
        if (!SQL_SUCCEEDED(rc))
            break;  // SQL_NO_DATA after the last one
        names << fromWide(name.data(), std::min<qsizetype>(nameLength, qsizetype(name.size()) - 1));
    }
    return names;
}

DriverChoice chooseSqlServerDriver(const QString& connectionString, const QStringList& installed)
{
    const ConnectionString parsed(connectionString);
    if (!namesSqlServerDriver(parsed) || listed(installed, kSqlServerDriver))
        return {connectionString, false, {}};
    if (listed(installed, kFreeTdsDriver))
        return freeTdsChoice(parsed);
    // Report and stop: without a driver there is nothing to connect with.
    throw DbError(errors::kProviderFailure,
                  QStringLiteral("No ODBC driver is registered under the name \"%1\", nor FreeTDS's driver \"%2\" "
                                 "that stands in for it. Install the Debian package tdsodbc (it registers \"%2\"), "
                                 "or register a driver for SQL Server under the name \"%1\" in odbcinst.ini; "
                                 "\"odbcinst -q -d\" lists the registered drivers.")
                      .arg(kSqlServerDriver, kFreeTdsDriver));
}

QString driverConnectionText(SQLHENV environment, const QString& connectionString)
{
    // Only a string for `SQL Server` needs the driver manager's list.
    if (!namesSqlServerDriver(ConnectionString(connectionString)))
        return connectionString;
    const DriverChoice choice = chooseSqlServerDriver(connectionString, installedDrivers(environment));
    if (choice.freeTds)
        sayFreeTdsStandsIn(choice.settingsAdded);
    return choice.connectionString;
}

}  // namespace platform::db::odbc
