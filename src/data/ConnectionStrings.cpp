/*
 * Builds the connection string of each place that opens a database, all Access ones sharing the
 * driver prefix. Every path, name and password goes through attributeValue, so no value can add
 * attributes of its own. The password keyword is PassWord, Password or pwd depending on the
 * function. Only commandInterfaceDataSource passes the password in the separate password field
 * instead of in the text.
 */
#include "data/ConnectionStrings.h"

#include "data/DatabasePassword.h"

namespace ConnectionStrings {
namespace {

const QString kAccessDriver = QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=");

}  // namespace

QString attributeValue(const QString& value)
{
    // A value is braced when it holds a ';' or a '}' or starts with '{'; any other value passes
    // unchanged.
    if (!value.contains(u';') && !value.contains(u'}') && !value.startsWith(u'{'))
        return value;
    QString braced = value;
    // Each '}' inside is doubled so it cannot close the braces: a;b}c gives {a;b}}c}.
    braced.replace(u'}', QStringLiteral("}}"));
    return u'{' + braced + u'}';
}

OpenArguments unattendedAccess(const QString& dbPath)
{
    return {kAccessDriver + attributeValue(dbPath) + QStringLiteral(";PassWord=") + attributeValue(DatabasePassword::accessPassword()),
            {}, {}};
}

OpenArguments unattendedSqlServer(const QString& server, const QString& database)
{
    // Drivers read braces in server and database names differently (one took
    // a braced name for its default host): such names are refused instead.
    for (const QString& name : {server, database})
        if (name.contains(u';') || name.contains(u'{') || name.contains(u'}'))
            throw InvalidName(QStringLiteral("De naam van de server of de database mag geen \";\", \"{\" of \"}\" "
                                             "bevatten."));
    return {QStringLiteral("driver={SQL Server};server=") + attributeValue(server) + QStringLiteral(";database=") +
                attributeValue(database),
            {}, {}};
}

OpenArguments defaultDataSource(const QString& programFolder)
{
    return {kAccessDriver + attributeValue(programFolder + QStringLiteral("/VelodrixDb.mdb")) +
                QStringLiteral(";PassWord=") + attributeValue(DatabasePassword::accessPassword()),
            {}, {}};
}

OpenArguments setupWindow(const QString& dbPath, const QString& type)
{
    if (type.toLower() == u"msaccess")
        return {kAccessDriver + attributeValue(dbPath) + QStringLiteral(";Password=") +
                    attributeValue(DatabasePassword::accessPassword()),
                {}, {}};
    return {kAccessDriver + attributeValue(dbPath), {}, {}};
}

OpenArguments commandInterfaceAccess(const QString& dbPath)
{
    return {kAccessDriver + attributeValue(dbPath) + QStringLiteral("; pwd=") + attributeValue(DatabasePassword::accessPassword()) +
                u';',
            {}, {}};
}

OpenArguments commandInterfaceDataSource()
{
    // Here the connection string is only the data source name, and the password travels in its own
    // field.
    return {QStringLiteral("VelodrixDb"), {}, DatabasePassword::accessPassword()};
}

}  // namespace ConnectionStrings
