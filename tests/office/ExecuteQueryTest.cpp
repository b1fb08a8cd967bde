/*
 * Tests clsVelodrixComm::fncExecuteQuery once per engine against a three-row table, and once
 * against a separate local database file that is passed as a third argument. SetUp defines the
 * "VelodrixDb" data source through VelodrixDbOnEngine, opens it with the command-interface
 * connection arguments and fills tblPeople. The people() helper reads the table back, so a test
 * can check what a statement changed. The tests cover the listing file written for a select, the
 * count returned for selects and updates, quote handling and the error numbers of failures.
 */
#include "office/clsVelodrixComm.h"

#include "data/ConnectionStrings.h"
#include "office/CommandTestSupport.h"
#include "office/VelodrixDbSource.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace testsupport;
using platform::db::Connection;

namespace {

// A table of three rows in the database that the data source "VelodrixDb"
// names: a local file, or a database on the MariaDB test server (the data
// source then names the MariaDB driver and the password comes from the
// program's password setting).
class ExecuteQuery : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // The MariaDB check comes before define(), which expects its caller to have made sure the
        // test server is there.
        if (GetParam() == Engine::MariaDb)
            VELODRIX_REQUIRE_MARIADB();
        source.define(GetParam());
        const auto arguments = ConnectionStrings::commandInterfaceDataSource();
        db.open(arguments.connectionString, arguments.user, arguments.password);
        // The two engines use different column type names, so only the CREATE statement is chosen
        // per engine; the inserts are the same for both.
        const bool mySql = GetParam() == Engine::MariaDb;
        db.execute(mySql ? "CREATE TABLE tblPeople (Id INT PRIMARY KEY, Name VARCHAR(50), City VARCHAR(50))"
                         : "CREATE TABLE tblPeople (Id LONG PRIMARY KEY, Name TEXT(50), City TEXT(50))");
        db.execute("insert into tblPeople (Id, Name, City) values (1, 'Jansen', 'Utrecht')");
        // Row 2 has blanks around the name and a NULL city, the cases the listing test checks.
        db.execute("insert into tblPeople (Id, Name, City) values (2, '  Smit ', NULL)");
        db.execute("insert into tblPeople (Id, Name, City) values (3, 'de Vries', 'Den Haag')");
    }

    QStringList people()
    {
        QStringList rows;
        auto rs = db.openRecordset("select Id, Name, City from tblPeople order by Id");
        // Each row becomes "Id|Name|City"; a NULL city gives an empty last part, as "2|O'Neill|"
        // below shows.
        for (; !rs.eof(); rs.moveNext())
            rows << rs.field(0).value().toString() + u'|' + rs.field(1).value().toString() + u'|' +
                        rs.field(2).value().toString();
        return rows;
    }

    QTemporaryDir dir;
    VelodrixDbOnEngine source;
    Connection db;  // closed before the database goes
    clsVelodrixComm comm;
};

TEST_P(ExecuteQuery, AQueryWritesTheListingAndReturnsTheRecordCount)
{
    const QString listing = dir.filePath(QStringLiteral("result.txt"));
    // A longer listing is already there; the exact comparison below shows that the file is
    // replaced as a whole and not written over in place.
    writeFile(listing, "an older and much longer listing that must not remain");
    EXPECT_EQ(comm.fncExecuteQuery("select * from tblPeople order by Id", listing), 3);
    // Each row is a leading blank and then its fields joined by single blanks, with the name's own
    // blanks gone and NULL written as the word. A blank line, the record count line and another
    // blank line follow, each ending in CR LF.
    EXPECT_EQ(readAll(listing), " 1 Jansen Utrecht\r\n 2 Smit NULL\r\n 3 de Vries Den Haag\r\n \r\n"
                                "3 records gevonden\r\n \r\n");
    // With an empty listing path the query still runs and gives its count: 2, for Ids 2 and 3.
    EXPECT_EQ(comm.fncExecuteQuery("SELECT Name from tblPeople where Id > 1", {}), 2);
}

TEST_P(ExecuteQuery, OtherStatementsTakeDoubleQuotesAsApostrophes)
{
    // Double quotes are turned into apostrophes before the statement runs, and the result is the
    // number of changed rows.
    EXPECT_EQ(comm.fncExecuteQuery("update tblPeople set City = \"Zwolle\" where Name = \"Jansen\"", {}), 1);
    // "O''Neill" becomes 'O''Neill', which SQL reads as O'Neill; Id >= 2 changes rows 2 and 3, so
    // the count is 2.
    EXPECT_EQ(comm.fncExecuteQuery("UPDATE tblPeople SET Name = \"O''Neill\" WHERE Id >= 2", {}), 2);
    EXPECT_EQ(people(), (QStringList{"1|Jansen|Zwolle", "2|O'Neill|", "3|O'Neill|Den Haag"}));
}

TEST_P(ExecuteQuery, FailuresGiveTheirErrorNumber)
{
    // A missing table gives the provider failure number instead of a count.
    EXPECT_EQ(comm.fncExecuteQuery("select * from tblNobody", {}), platform::db::errors::kProviderFailure);
    // A listing in a folder that does not exist gives kErrFileAccess, and the table keeps its
    // three rows.
    EXPECT_EQ(comm.fncExecuteQuery("select * from tblPeople", dir.filePath(QStringLiteral("no/such/folder/x.txt"))),
              clsVelodrixComm::kErrFileAccess);
    EXPECT_EQ(people().size(), 3);
}

INSTANTIATE_ON_ENGINES(ExecuteQuery);

TEST(ExecuteQueryOnAFile, ADatabasePathOpensThatFileInsteadOfTheDataSource)
{
    QTemporaryDir dir;
    PrivateOdbcConfiguration odbc;  // defines no "VelodrixDb" at all
    const QString file = dir.filePath(QStringLiteral("other.mdb"));
    platform::db::localfile::createEmptyDatabaseFile(file);
    {
        Connection db;
        // The file is filled through a Connection in a block of its own, so that connection is
        // closed before comm opens the file.
        db.open(QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=") + file);
        db.execute("create table t (a LONG)");
        db.execute("insert into t (a) values (1)");
        db.execute("insert into t (a) values (2)");
    }
    clsVelodrixComm comm;
    EXPECT_EQ(comm.fncExecuteQuery("select * from t", {}, file), 2);
    // Without the path, the call falls back on the data source, which is not defined here, and so
    // fails.
    EXPECT_EQ(comm.fncExecuteQuery("select * from t", {}), platform::db::errors::kProviderFailure);
}

}  // namespace
