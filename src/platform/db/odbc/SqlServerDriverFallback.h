#pragma once

#include <sql.h>

#include <QString>
#include <QStringList>

namespace platform::db::odbc {

// The driver name that SQL Server connection strings carry, and the name under
// which Debian's package tdsodbc registers FreeTDS's driver, which stands in
// for it where no driver of that name is registered.
inline const QString kSqlServerDriver = QStringLiteral("SQL Server");
inline const QString kFreeTdsDriver = QStringLiteral("FreeTDS");

// The driver names the driver manager knows, as SQLDrivers lists them (its
// odbcinst.ini, in $ODBCSYSINI when that is set).
QStringList installedDrivers(SQLHENV environment);

struct DriverChoice {
    QString connectionString;
    bool freeTds = false;        // FreeTDS's driver stands in for `SQL Server`
    QStringList settingsAdded;   // "key=value" of the FreeTDS settings added
};

// What the driver manager is to be given for `connectionString`, with the
// driver names it knows (`installed`, compared without regard to case):
// - a string for another driver, or for `SQL Server` where that name is
//   registered (an administrator's entry always wins): the string unchanged;
// - a string for `SQL Server` where only FreeTDS's driver is registered: the
//   same attributes with that driver, plus the FreeTDS settings that SQL
//   Server and the system's texts need (TDS protocol 7.4, UTF-8 on the
//   client side), each unless the string sets it already;
// - neither registered: report and stop, a DbError that names the driver
//   looked for and the package that provides one.
DriverChoice chooseSqlServerDriver(const QString& connectionString, const QStringList& installed);

// The connection text that a session hands the driver manager: as
// chooseSqlServerDriver decides with the drivers of `environment`. The first
// time FreeTDS stands in, the program says so on standard error.
QString driverConnectionText(SQLHENV environment, const QString& connectionString);

}  // namespace platform::db::odbc
