// Every connection string the program writes, read back: each value comes
// back exactly, and no value adds, drops or changes an attribute.
// Input: NUL-separated fields: database path, password, server, database name.
#include "FuzzSupport.h"

#include "data/ConnectionStrings.h"
#include "data/DatabasePassword.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"

#include <map>

namespace {

using Attributes = std::map<QString, QString>;  // keys lower-case

// The driver name each Access writer must put in its driver attribute.
const QString kAccessDriver = QStringLiteral("Microsoft Access Driver (*.mdb)");

// Parses the written string back. The keys must match the map's keys in their sorted order, so
// read.keys() has to list them in that same order. Each value must come back exactly. A DbError
// while parsing also counts as a broken rule.
void requireReadsBack(const ConnectionStrings::OpenArguments& written, const Attributes& expected)
{
    try {
        const platform::db::ConnectionString read(written.connectionString);
        FUZZ_REQUIRE(!read.isDataSourceName(), "a written connection string reads as a data-source name");
        QStringList keys;
        for (const auto& entry : expected)
            keys << entry.first;
        FUZZ_REQUIRE(read.keys() == keys, "a value added, dropped or renamed an attribute");
        for (const auto& [key, value] : expected)
            FUZZ_REQUIRE(read.value(key) == value, "a value did not read back exactly");
    } catch (const platform::db::DbError&) {
        FUZZ_REQUIRE(false, "a written connection string could not be read");
    }
}

// Names containing any of these characters must make the SQL Server writer throw InvalidName
// rather than write.
bool breaksSqlServerName(const QString& name)
{
    return name.contains(u';') || name.contains(u'{') || name.contains(u'}');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Missing fields are padded with empty strings, so all four indices below stay in range.
    QStringList fields = fuzz::fieldsOf(data, size);
    while (fields.size() < 4)
        fields << QString();
    const QString& path = fields[0];
    const QString& server = fields[2];
    const QString& database = fields[3];

    // The password is a setting read from the environment: it goes the same road.
    const QString password = fields[1].isEmpty() ? QStringLiteral("x") : fields[1];
    // The password travels through the environment variable, the same road a real setting takes.
    // An empty field is replaced by "x", so the variable is always set to a non-empty value.
    qputenv("VELODRIX_DB_PASSWORD", password.toUtf8());
    // The expected password is whatever accessPassword makes of the setting, not the raw field.
    const QString setting = DatabasePassword::accessPassword();

    using namespace ConnectionStrings;
    requireReadsBack(unattendedAccess(path), {{"driver", kAccessDriver}, {"dbq", path}, {"password", setting}});
    requireReadsBack(setupWindow(path, QStringLiteral("MsAccess")),
                     {{"driver", kAccessDriver}, {"dbq", path}, {"password", setting}});
    // setupWindow adds the password only when the server name equals "msaccess" without regard to
    // case; any other name gives just driver and dbq.
    requireReadsBack(setupWindow(path, server), server.toLower() == u"msaccess"
                                                    ? Attributes{{"driver", kAccessDriver}, {"dbq", path}, {"password", setting}}
                                                    : Attributes{{"driver", kAccessDriver}, {"dbq", path}});
    // This writer puts the password under "pwd", not "password".
    requireReadsBack(commandInterfaceAccess(path), {{"driver", kAccessDriver}, {"dbq", path}, {"pwd", setting}});
    // defaultDataSource takes a folder and appends "/VelodrixDb.mdb" to it.
    requireReadsBack(defaultDataSource(path),
                     {{"driver", kAccessDriver}, {"dbq", path + QStringLiteral("/VelodrixDb.mdb")}, {"password", setting}});

    // The SQL Server writer either writes a string whose driver, server and database read back
    // exactly, or throws InvalidName exactly when a name contains ";", "{" or "}".
    try {
        const OpenArguments written = unattendedSqlServer(server, database);
        FUZZ_REQUIRE(!breaksSqlServerName(server) && !breaksSqlServerName(database),
                     "a server or database name with \";\", \"{\" or \"}\" was written");
        requireReadsBack(written, {{"driver", QStringLiteral("SQL Server")}, {"server", server}, {"database", database}});
    } catch (const InvalidName&) {
        FUZZ_REQUIRE(breaksSqlServerName(server) || breaksSqlServerName(database), "a plain name was refused");
    }
    return 0;
}
