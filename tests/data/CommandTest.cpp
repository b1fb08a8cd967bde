/*
 * Exercises Command with stored procedures. On MariaDB, a settings table and a procedure are
 * created; the procedure inserts a row and selects its new id. The procedure is called through
 * Command with three CHAR input parameters, and the test checks both the returned record set and
 * the stored row. A second test runs a Command on a connection that was never opened and expects a
 * DbError numbered 3704.
 */
#include "platform/db/AdoType.h"
#include "platform/db/Command.h"
#include "platform/db/DbError.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace platform::db;
using namespace testsupport;

namespace {

TEST(Command, CallsAStoredProcedureWithInputParametersOnMariaDb)
{
    VELODRIX_REQUIRE_MARIADB();
    TestDatabase database(Engine::MariaDb);
    Connection db;
    db.open(database.connectionString());
    // AUTO_INCREMENT = 1000 makes the first key 1000, which is the NewId the result is compared
    // with.
    db.execute("CREATE TABLE tblSettings ( Id BIGINT AUTO_INCREMENT  PRIMARY KEY, Section CHAR(255), SKey CHAR(255), "
               "Value CHAR(255)) AUTO_INCREMENT = 1000");
    db.execute("CREATE PROCEDURE AddToSettings (IN pSection CHAR(255), IN pKey CHAR(255), IN pValue CHAR(255)) "
               "BEGIN INSERT INTO tblSettings (Section, SKey, Value) VALUES (pSection, pKey, pValue); "
               "SELECT LAST_INSERT_ID() AS NewId; END");

    Command command;
    command.setActiveConnection(db);
    command.setCommandText("AddToSettings");
    command.setCommandType(Command::kStoredProcedure);
    // Each parameter's size is its text's length; "it's 1.0.8" is 10. The apostrophe in that value
    // checks that the text reaches the row whole and is not broken by quoting.
    for (const auto& [name, text] : {std::pair<QString, QString>{"Section", "Build"}, {"Key", "DbVersion"},
                                     {"Value", "it's 1.0.8"}})
        command.appendParameter({name, ado::kChar, static_cast<int>(text.size()), text});
    Recordset result = command.execute();

    ASSERT_TRUE(result.isOpen());
    EXPECT_EQ(result.field("NewId").value().toInt(), 1000);
    Recordset row = db.openRecordset("select Section, SKey, Value from tblSettings");
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.field("Value").value().toString(), "it's 1.0.8");
}

// The connection is default-constructed and never opened, so execute must raise a DbError and not
// run.
TEST(Command, NeedsAnOpenConnection)
{
    Connection closed;
    Command command;
    command.setActiveConnection(closed);
    command.setCommandText("AddToSettings");
    command.setCommandType(Command::kStoredProcedure);
    try {
        command.execute();
        FAIL() << "ran on a closed connection";
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), 3704);
    }
}

}  // namespace
