#include "data/ConnectionStrings.h"

#include "platform/profile/ProfileStore.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionStrings, AreWrittenExactlyAsEachPlaceWritesThem)
{
    EXPECT_EQ(ConnectionStrings::unattendedAccess("/data/VelodrixDb.mdb").connectionString,
              "driver={Microsoft Access Driver (*.mdb)};DBQ=/data/VelodrixDb.mdb;PassWord=Mx72p5n9");
    EXPECT_EQ(ConnectionStrings::unattendedSqlServer("", "Db").connectionString, "driver={SQL Server};server=;database=Db");
    EXPECT_EQ(ConnectionStrings::unattendedSqlServer("srv", "Db").connectionString,
              "driver={SQL Server};server=srv;database=Db");
    EXPECT_EQ(ConnectionStrings::defaultDataSource("/opt/velodrix").connectionString,
              "driver={Microsoft Access Driver (*.mdb)};DBQ=/opt/velodrix/VelodrixDb.mdb;PassWord=Mx72p5n9");
    EXPECT_EQ(ConnectionStrings::setupWindow("/d/x.mdb", "msaccess").connectionString,
              "driver={Microsoft Access Driver (*.mdb)};DBQ=/d/x.mdb;Password=Mx72p5n9");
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
    EXPECT_EQ(ConnectionStrings::unattendedAccess("/d/a.mdb;DBQ=/etc/other.mdb").connectionString,
              "driver={Microsoft Access Driver (*.mdb)};DBQ={/d/a.mdb;DBQ=/etc/other.mdb};PassWord=Mx72p5n9");
    EXPECT_EQ(ConnectionStrings::unattendedSqlServer("s;uid=sa", "x}y").connectionString,
              "driver={SQL Server};server={s;uid=sa};database={x}}y}");
}

TEST(ConnectionStrings, TakeThePasswordFromTheSettingsAndTheEnvironment)
{
    platform::profile::saveSetting("VelodrixDbSetup", "Database", "Password", "fromProfile");
    EXPECT_EQ(ConnectionStrings::commandInterfaceDataSource().password, "fromProfile");

    qputenv("VELODRIX_DB_PASSWORD", "fromEnvironment");
    EXPECT_EQ(ConnectionStrings::unattendedAccess("/x.mdb").connectionString,
              "driver={Microsoft Access Driver (*.mdb)};DBQ=/x.mdb;PassWord=fromEnvironment");
    qunsetenv("VELODRIX_DB_PASSWORD");
    platform::profile::saveSetting("VelodrixDbSetup", "Database", "Password", "Mx72p5n9");
}

}  // namespace
