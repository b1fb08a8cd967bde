#pragma once

#include <QString>

#include <map>
#include <optional>

namespace platform::db::odbc {

// The attributes of an ODBC data source as the machine's ODBC configuration
// defines it (keys lower-cased, values as written), looked up where unixODBC
// looks: the user's file ($ODBCINI, else ~/.odbc.ini) first, then the system
// file ($ODBCSYSINI/odbc.ini, else /etc/odbc.ini). Section names compare
// without regard to case. Nothing when no file defines the data source.
// The files are read on every call: a changed definition counts at once.
std::optional<std::map<QString, QString>> dataSourceAttributes(const QString& name);

}  // namespace platform::db::odbc
