// A statement for the local database file runs as a whole or not at all.
// Found by tests/fuzz/fuzz_access_sql: the engine stops reading at a NUL
// character, and the text after it was dropped without a word, so
// "DELETE FROM t<NUL> WHERE ..." deleted every row.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace platform::db;

namespace {

TEST(LocalFileStatementEnd, RefusesTextAfterANulAndChangesNothing)
{
    testsupport::TestDatabase file{testsupport::Engine::LocalFile};
    Connection db;
    db.open(file.connectionString());
    db.execute("CREATE TABLE tblN (Id LONG, Naam TEXT(20))");
    db.execute("INSERT INTO tblN (Id, Naam) VALUES (1, 'een')");
    db.execute("INSERT INTO tblN (Id, Naam) VALUES (2, 'twee')");

    for (const QString& tail : {QStringLiteral(" WHERE Id = 2"), QStringLiteral("; DELETE FROM tblN")}) {
        QString statement = QStringLiteral("DELETE FROM tblN");
        statement += QChar(u'\0');
        statement += tail;
        try {
            db.execute(statement);
            ADD_FAILURE() << "a statement with text after a NUL was run";
        } catch (const DbError& error) {
            EXPECT_EQ(error.description(), "Characters found after end of SQL statement.");
        }
    }
    const ResultTable rows = db.session()->run("SELECT Id, Naam FROM tblN ORDER BY Id");
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0][1].toString(), "een");
    EXPECT_EQ(rows.rows[1][1].toString(), "twee");
}

}  // namespace
