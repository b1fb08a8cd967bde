// The local database file refuses what an Access file refused: values that do
// not fit a column's declared type or width, and files that are no database.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace platform::db;

namespace {

// Compared exactly with DbError::description(), so the wording and the final full stop must match.
const QString kTypeMismatch = QStringLiteral("Data type mismatch in criteria expression.");
const QString kTooSmall = QStringLiteral("The field is too small to accept the amount of data you attempted to add. "
                                         "Try inserting or pasting less data.");

// One value written into one column of tblV, once by an insert and once by an update of the setup
// row.
struct ValueCase {
    const char* column;
    QString literal;
    QString refusal;   // empty: the value is taken
    QVariant readBack;  // what a taken value reads back as
};

class LocalFileValues : public ::testing::TestWithParam<ValueCase> {
protected:
    // Each test gets its own database, a table with one row holding L = 1, and the row that the
    // update statements reach through Id = 1.
    void SetUp() override
    {
        db.open(file.connectionString());
        db.execute("CREATE TABLE tblV (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, L LONG, I INTEGER, D DOUBLE, "
                   "S SINGLE, B BIT, T TEXT(50), W TEXT(255), M MEMO, [Order] LONG)");
        // Columns added after creation must refuse values just as the created ones do; the A and N
        // cases check this.
        db.execute("ALTER TABLE tblV ADD COLUMN A LONG, N TEXT(5)");
        db.execute("insert into tblV (L) values (1)");
    }

    testsupport::TestDatabase file{testsupport::Engine::LocalFile};
    Connection db;
};

TEST_P(LocalFileValues, TakeOnlyWhatTheDeclaredTypeHolds)
{
    const ValueCase& c = GetParam();
    // Both the insert path and the update path are tried, so a check on only one of them fails the
    // case.
    for (const QString& statement : {QStringLiteral("insert into tblV (%1) values (%2)"),
                                     QStringLiteral("update tblV set %1 = %2 where Id = 1")}) {
        // The literal is pasted into the SQL as it stands. In the first case the whole text is one
        // quoted string, so it must be refused as a mismatch for a LONG, not run as a second
        // statement.
        const QString sql = statement.arg(c.column, c.literal);
        if (c.refusal.isEmpty()) {
            EXPECT_NO_THROW(db.execute(sql)) << sql.toStdString();
        } else {
            try {
                db.execute(sql);
                ADD_FAILURE() << "taken: " << sql.toStdString();
            } catch (const DbError& error) {
                EXPECT_EQ(error.description(), c.refusal) << sql.toStdString();
            }
        }
    }
    Recordset rows = db.openRecordset(QStringLiteral("select %1 from tblV order by Id").arg(c.column));
    // A taken insert adds a second row, so there are 2 rows; a refused one leaves only the setup
    // row.
    EXPECT_EQ(rows.recordCount(), c.refusal.isEmpty() ? 2 : 1) << "a refused insert adds no row";
    // Taken: both the inserted row and the updated row 1 must read back as readBack. Refused: no
    // row may hold the literal's text.
    for (; !rows.eof(); rows.moveNext())
        if (c.refusal.isEmpty())
            EXPECT_EQ(rows.field(0).value(), c.readBack);
        else
            EXPECT_NE(rows.field(0).value().toString(), c.literal) << "a refused update changes nothing";
}

// k50 fills TEXT(50) exactly; k50 plus "z" is 51 characters and must be refused as too long.
const QString k50 = QString(50, u'x');
const QString k255 = QString(255, u'y');

// The LONG range ends at 2147483647, so 2147483648 and 4294967297 are refused. The minimum is
// written as -2147483647 - 1 because the literal 2147483648 does not fit an int, and the expected
// QVariant must stay an int. Text '42' converts to 42, 4.5 is refused rather than rounded, and -1
// in a BIT reads back as true.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalFileValues,
    ::testing::Values(ValueCase{"L", "'x); delete from tblV; --'", kTypeMismatch, {}},
                      ValueCase{"L", "4294967297", kTypeMismatch, {}},
                      ValueCase{"L", "2147483648", kTypeMismatch, {}},
                      ValueCase{"L", "2147483647", {}, 2147483647},
                      ValueCase{"L", "-2147483648", {}, -2147483647 - 1},
                      ValueCase{"L", "'42'", {}, 42},
                      ValueCase{"L", "4.5", kTypeMismatch, {}},
                      ValueCase{"I", "-2147483649", kTypeMismatch, {}},
                      ValueCase{"[Order]", "'abc'", kTypeMismatch, {}},
                      ValueCase{"D", "'abc'", kTypeMismatch, {}},
                      ValueCase{"D", "1.5", {}, 1.5},
                      ValueCase{"S", "'1,5'", kTypeMismatch, {}},
                      ValueCase{"B", "'yes'", kTypeMismatch, {}},
                      ValueCase{"B", "-1", {}, true},
                      ValueCase{"T", "'" + k50 + "'", {}, k50},
                      ValueCase{"T", "'" + k50 + "z'", kTooSmall, {}},
                      ValueCase{"W", "'" + k255 + "'", {}, k255},
                      ValueCase{"W", "'" + QString(300, u'w') + "'", kTooSmall, {}},
                      ValueCase{"M", "'" + QString(10000, u'm') + "'", {}, QString(10000, u'm')},
                      ValueCase{"A", "'abc'", kTypeMismatch, {}},
                      ValueCase{"N", "'abcdef'", kTooSmall, {}},
                      ValueCase{"N", "'abcde'", {}, QStringLiteral("abcde")}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Returns an empty array when the path cannot be opened for reading. A path that stays unreadable
// therefore compares equal before and after.
QByteArray checksum(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Three paths that end in .mdb but are no database: a zero-length file, a text file and a
// directory.
TEST(LocalFileOpen, RefusesWhatIsNoDatabaseAndLeavesItAlone)
{
    QTemporaryDir folder;
    const QString empty = folder.filePath("empty.mdb");
    const QString text = folder.filePath("notes.mdb");
    const QString directory = folder.filePath("folder.mdb");
    QFile(empty).open(QIODevice::WriteOnly);
    {
        QFile notes(text);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("These are notes, not a database.\n");
    }
    QDir(folder.path()).mkdir("folder.mdb");

    // The directory is reported as a file that cannot be found, not as an unrecognized format.
    for (const auto& [path, message] : {std::pair{empty, QStringLiteral("Unrecognized database format '%1'.")},
                                        std::pair{text, QStringLiteral("Unrecognized database format '%1'.")},
                                        std::pair{directory, QStringLiteral("Could not find file '%1'.")}}) {
        // Taken before the open, so the check after the refused open shows that not a byte was
        // written into the path.
        const QByteArray before = checksum(path);
        Connection db;
        try {
            db.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + path + ";PassWord=x");
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const DbError& error) {
            EXPECT_EQ(error.description(), message.arg(path));
        }
        EXPECT_EQ(checksum(path), before) << path.toStdString();
    }
    // The empty file must not have been initialised as a new database by the failed open.
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    // QDir::Files counts empty.mdb and notes.mdb but not the directory, so any third file was left
    // by the open.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2) << "no journal or other file was left";
}

TEST(LocalFileOpen, KeepsTheJournalModeOfTheFile)
{
    testsupport::TestDatabase file{testsupport::Engine::LocalFile};
    Connection db;
    db.open(file.connectionString());
    db.execute("CREATE TABLE tblJ (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Name TEXT(50))");
    db.execute("insert into tblJ (Name) values ('a')");
    // The journal mode is read through the same connection after a write. "delete" together with
    // no "-wal" file beside the database means the mode was not switched.
    Recordset mode = db.openRecordset("PRAGMA journal_mode");
    EXPECT_EQ(mode.field(0).value().toString(), "delete");
    EXPECT_FALSE(QFileInfo::exists(file.path() + "-wal"));
}

}  // namespace
