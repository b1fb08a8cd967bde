#pragma once

#include <QString>

// Every connection string the system builds, one function per place that
// builds it. The texts differ from place to place (the password keyword is
// written three ways) and each place keeps its own.
namespace ConnectionStrings {

struct OpenArguments {
    QString connectionString;
    QString user;
    QString password;
};

// Unattended creation, provider "msaccess".
OpenArguments unattendedAccess(const QString& dbPath);
// Unattended creation, provider "sql".
OpenArguments unattendedSqlServer(const QString& server, const QString& database);
// The default-data database beside the program.
OpenArguments defaultDataSource(const QString& programFolder);
// The setup window: with the password for type "msaccess" (any case), without it otherwise.
OpenArguments setupWindow(const QString& dbPath, const QString& type);
// The command interface, with a database path.
OpenArguments commandInterfaceAccess(const QString& dbPath);
// The command interface without a path: the data source "VelodrixDb".
OpenArguments commandInterfaceDataSource();

// A value as it may stand in a connection string: a value that could end its
// attribute early (a ";") or break the braces is wrapped in braces, so a path
// can never add attributes of its own.
QString attributeValue(const QString& value);

}  // namespace ConnectionStrings
