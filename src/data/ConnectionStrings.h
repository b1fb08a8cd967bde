#pragma once

#include <QString>

#include <stdexcept>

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
// A server or database name that cannot stand in a connection string; text()
// says so to the user.
class InvalidName : public std::invalid_argument {
public:
    explicit InvalidName(const QString& text) : std::invalid_argument("invalid name"), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Unattended creation, provider "sql". Throws InvalidName for a name holding ";", "{" or "}".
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
