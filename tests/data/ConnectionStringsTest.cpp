/*
 * Pins the exact connection string each caller builds through ConnectionStrings, including how
 * each one spells the password attribute. It also checks how values are protected. A path that
 * holds separators is wrapped in braces. Server and database names that a driver could read
 * differently are refused. Every written value reads back unchanged through
 * platform::db::ConnectionString. The last test shows the password coming from the saved profile
 * setting and from VELODRIX_DB_PASSWORD when that is set.
 */
#include "data/ConnectionStrings.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/profile/ProfileStore.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionStrings, AreWrittenExactlyAsEachPlaceWritesThem)
{
    // The texts are compared character for character. The password attribute is spelled PassWord
    // here, Password in setupWindow, and " pwd=" with a leading space and a trailing semicolon in
    // commandInterfaceAccess.
    EXPECT_EQ(ConnectionStrings::unattendedAccess("/data/VelodrixDb.mdb").connectionString,
              "driver={Microsoft Access Driver (*.mdb)};DBQ=/data/VelodrixDb.mdb;PassWord=Mx72p5n9");
    // An empty server name still writes "server=" with no value.
    EXPECT_EQ(ConnectionStrings::unattendedSqlServer("", "Db").connectionString, "driver={SQL Server};server=;database=Db");
    EXPECT_EQ(ConnectionStrings::unattendedSqlServer("srv", "Db").connectionString,
              "driver={SQL Server};server=srv;database=Db");
    EXPECT_EQ(ConnectionStrings::defaultDataSource("/opt/velodrix").connectionString,
              "driver={Microsoft Access Driver (*.mdb)};DBQ=/opt/velodrix/VelodrixDb.mdb;PassWord=Mx72p5n9");
    EXPECT_EQ(ConnectionStrings::setupWindow("/d/x.mdb", "msaccess").connectionString,
              "driver={Microsoft Access Driver (*.mdb)};DBQ=/d/x.mdb;Password=Mx72p5n9");
    // The engine name is matched without regard to case: "msaccess" and "msAccess" both add the
    // password, while an empty name leaves it out entirely.
    EXPECT_EQ(ConnectionStrings::setupWindow("/d/x.mdb", "msAccess").connectionString,
              "driver={Microsoft Access Driver (*.mdb)};DBQ=/d/x.mdb;Password=Mx72p5n9");
    EXPECT_EQ(ConnectionStrings::setupWindow("/d/x.mdb", "").connectionString,
              "driver={Microsoft Access Driver (*.mdb)};DBQ=/d/x.mdb");
    EXPECT_EQ(ConnectionStrings::commandInterfaceAccess("/d/x.mdb").connectionString,
              "driver={Microsoft Access Driver (*.mdb)};DBQ=/d/x.mdb; pwd=Mx72p5n9;");

    const auto dataSource = ConnectionStrings::commandInterfaceDataSource();
    EXPECT_EQ(dataSource.connectionString, "VelodrixDb");
    EXPECT_EQ(dataSource.user, "");
    EXPECT_EQ(dataSource.password, "Mx72p5n9");
}

TEST(ConnectionStrings, KeepAPathFromAddingAttributesOfItsOwn)
{
    // Left bare, the path's ";DBQ=/etc/other.mdb" would read as a second DBQ attribute. Wrapped in
    // braces, the whole text stays the one DBQ value.
    EXPECT_EQ(ConnectionStrings::unattendedAccess("/d/a.mdb;DBQ=/etc/other.mdb").connectionString,
              "driver={Microsoft Access Driver (*.mdb)};DBQ={/d/a.mdb;DBQ=/etc/other.mdb};PassWord=Mx72p5n9");
}

TEST(ConnectionStrings, RefuseServerAndDatabaseNamesThatDriversReadDifferently)
{
    // Each pair carries something a driver could read its own way: a semicolon that adds uid, a
    // closing brace, a leading or inner open brace, and a newline. Every one must throw
    // InvalidName; none may be braced and passed on.
    for (const auto& [server, database] : {std::pair{"s;uid=sa", "Db"}, std::pair{"srv", "x}y"}, std::pair{"{srv", "Db"},
                                           std::pair{"srv", "D{b"}, std::pair{"{127.0.0.1\n;}", "Db"}})
        EXPECT_THROW(ConnectionStrings::unattendedSqlServer(server, database), ConnectionStrings::InvalidName)
            << server << " / " << database;
}

// Every value the writer puts into a connection string is what the reader
// gets back, and no value adds, drops or changes an attribute.
TEST(ConnectionStrings, ReadBackExactlyWhatWasWritten)
{
    // Values with braces, doubled braces, semicolons, an equals sign, leading and trailing spaces,
    // only blanks, and non-ASCII letters. Each is used both as the path and as the password.
    const QStringList hostile{"/srv/x/b}c.mdb", "/srv/x/b}}c.mdb", "{x", " {x", "x}", "a;b", ";", "}", "{", "}}",
                              "{}", "a=b", " /lead and trail ", "  ", "/data/Ütrecht €.mdb", "a;PWD={x}", "}};{{"};
    for (const QString& value : hostile) {
        // The password is read from this variable, so the same value also lands in each password
        // attribute.
        qputenv("VELODRIX_DB_PASSWORD", value.toUtf8());
        for (const auto& [text, passwordKey] :
             {std::pair{ConnectionStrings::unattendedAccess(value).connectionString, "PassWord"},
              std::pair{ConnectionStrings::setupWindow(value, "msaccess").connectionString, "Password"},
              std::pair{ConnectionStrings::commandInterfaceAccess(value).connectionString, "pwd"}}) {
            const platform::db::ConnectionString read(text);
            // Exactly the keys dbq, driver and the lower-cased password key must be present; an
            // extra or missing key would mean a value added or dropped an attribute.
            EXPECT_EQ(read.keys(), (QStringList{"dbq", "driver", QString(passwordKey).toLower()})) << text.toStdString();
            EXPECT_EQ(read.driver(), "Microsoft Access Driver (*.mdb)");
            EXPECT_EQ(read.value("DBQ"), value) << text.toStdString();
            EXPECT_EQ(read.value(passwordKey), value) << text.toStdString();
        }
    }
    // The variable is cleared so that later tests get the password from the profile again.
    qunsetenv("VELODRIX_DB_PASSWORD");
}

TEST(ConnectionStrings, RefuseATextWithAnOpenBrace)
{
    // An open brace that is never closed, and text after a driver value's closing brace, must both
    // throw rather than be read loosely. A text with no attributes at all is taken as a data
    // source name.
    for (const QString& text : QStringList{"driver={Microsoft Access Driver (*.mdb)};DBQ={/x.mdb;PassWord=secret",
                                "driver={x}y;DBQ=/x.mdb"})
        EXPECT_THROW(platform::db::ConnectionString{text}, platform::db::DbError) << text.toStdString();
    EXPECT_TRUE(platform::db::ConnectionString("VelodrixDb").isDataSourceName());
}

TEST(ConnectionStrings, TakeThePasswordFromTheSettingsAndTheEnvironment)
{
    platform::profile::saveSetting("VelodrixDbSetup", "Database", "Password", "fromProfile");
    EXPECT_EQ(ConnectionStrings::commandInterfaceDataSource().password, "fromProfile");

    qputenv("VELODRIX_DB_PASSWORD", "fromEnvironment");
    EXPECT_EQ(ConnectionStrings::unattendedAccess("/x.mdb").connectionString,
              "driver={Microsoft Access Driver (*.mdb)};DBQ=/x.mdb;PassWord=fromEnvironment");
    qunsetenv("VELODRIX_DB_PASSWORD");
    // The profile setting is put back to the default password that other tests expect.
    platform::profile::saveSetting("VelodrixDbSetup", "Database", "Password", "Mx72p5n9");
}

}  // namespace
