#include "data/ConnectionStrings.h"

#include "data/DatabasePassword.h"

namespace ConnectionStrings {
namespace {

const QString kAccessDriver = QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=");

}  // namespace

QString attributeValue(const QString& value)
{
    if (!value.contains(u';') && !value.contains(u'}') && !value.startsWith(u'{'))
        return value;
    QString braced = value;
    braced.replace(u'}', QStringLiteral("}}"));
    return u'{' + braced + u'}';
}

OpenArguments unattendedAccess(const QString& dbPath)
{
    return {kAccessDriver + attributeValue(dbPath) + QStringLiteral(";PassWord=") + DatabasePassword::accessPassword(),
            {}, {}};
}

OpenArguments unattendedSqlServer(const QString& server, const QString& database)
{
    return {QStringLiteral("driver={SQL Server};server=") + attributeValue(server) + QStringLiteral(";database=") +
                attributeValue(database),
            {}, {}};
}

OpenArguments defaultDataSource(const QString& programFolder)
{
    return {kAccessDriver + attributeValue(programFolder + QStringLiteral("/VelodrixDb.mdb")) +
                QStringLiteral(";PassWord=") + DatabasePassword::accessPassword(),
            {}, {}};
}

OpenArguments setupWindow(const QString& dbPath, const QString& type)
{
    if (type.toLower() == u"msaccess")
        return {kAccessDriver + attributeValue(dbPath) + QStringLiteral(";Password=") +
                    DatabasePassword::accessPassword(),
                {}, {}};
    return {kAccessDriver + attributeValue(dbPath), {}, {}};
}

OpenArguments commandInterfaceAccess(const QString& dbPath)
{
    return {kAccessDriver + attributeValue(dbPath) + QStringLiteral("; pwd=") + DatabasePassword::accessPassword() +
                u';',
            {}, {}};
}

OpenArguments commandInterfaceDataSource()
{
    return {QStringLiteral("VelodrixDb"), {}, DatabasePassword::accessPassword()};
}

}  // namespace ConnectionStrings
