// A local file's rows copied to another local file in their stored form must
// arrive exactly as the same rows read as QVariants arrive, refusals and
// their reasons included, for every kind of value in every kind of column.
#include "import/SourceRows.h"
#include "import/TableCopy.h"

#include "platform/db/Connection.h"
#include "platform/db/ForwardReader.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "schema/SchemaCatalogue.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

using namespace platform;

namespace {

const QString kTable = "CREATE TABLE tblKinds (Id COUNTER CONSTRAINT IdKey PRIMARY KEY, K TEXT(50), L LONG, S SHORT, "
                       "B BYTE, T TEXT(100), M MEMO, Y YESNO, D DOUBLE, C CURRENCY, W DATETIME, G GUID, X LONGBINARY)";
const QStringList kColumns{"L", "S", "B", "T", "M", "Y", "D", "C", "W", "G", "X"};

// Values as SQLite literals, written past the file's column checks, as a
// program that ignores them would.
const QStringList kValues{
    "NULL", "0", "1", "-1", "7", "300", "5000000000", "-4294967297", "3.5", "0.0", "''", "'   '", "'  x  '",
    "'abc'", "'12'", "' 12 '", "'true'", "'voor' || char(0) || 'na'", "'2020-01-02T03:04:05'",
    "'2020-01-02 03:04:05'", "'2020-01-02'", "'1899-12-30 10:15:30'", "'not a date'",
    "'{6F9619FF-8B86-D011-B42D-00C04FC964FF}'", "x''", "x'00FF27'", "x'30'", "'Zoë, 東京'",
    "printf('%.*c', 60000, 'a')", "printf('%.*c', 2000000, 'b')"};

void exec(sqlite3* db, const QString& sql)
{
    ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

// Every row of the table, each value by its storage class and bytes.
QStringList dump(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList select;
    for (const QString& column : QStringList{"K"} + kColumns)
        select << QString("typeof(%1) || ':' || hex(%1)").arg(column);
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = ("SELECT " + select.join(" || ' ' || ") + " FROM tblKinds ORDER BY Id").toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    QStringList rows;
    while (sqlite3_step(statement) == SQLITE_ROW)
        rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return rows;
}

struct Copied {
    QStringList outcomes;  // per source row: its keys, its fate and the reason
    QStringList rows;      // the target's rows
};

class SourceRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sourcePath = folder.filePath("source.mdb");
        db::localfile::createEmptyDatabaseFile(sourcePath);
        {
            db::Connection source;
            source.open(driver(sourcePath));
            source.execute(kTable);
        }
        sqlite3* raw = nullptr;
        sqlite3_open_v2(QFile::encodeName(sourcePath).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        exec(raw, "PRAGMA ignore_check_constraints = ON");
        for (const QString& column : kColumns)
            for (qsizetype v = 0; v < kValues.size(); ++v)
                exec(raw, QString("INSERT INTO tblKinds (K, %1) VALUES ('%1 %2', %3)").arg(column).arg(v).arg(kValues[v]));
        // A text whose bytes are not UTF-8.
        exec(raw, "INSERT INTO tblKinds (K, T, M) VALUES ('not UTF-8', CAST(x'C328' AS TEXT), CAST(x'20FF20' AS TEXT))");
        sqlite3_close_v2(raw);
    }

    static QString driver(const QString& path) { return "driver={Microsoft Access Driver (*.mdb)};DBQ=" + path; }

    // Copies the table with the rows in one form or the other.
    Copied copy(bool storedForm)
    {
        const QString targetPath = folder.filePath(storedForm ? "stored.mdb" : "variants.mdb");
        db::localfile::createEmptyDatabaseFile(targetPath);
        Copied copied;
        {
            db::Connection source;
            source.open(driver(sourcePath));
            db::Connection target;
            target.open(driver(targetPath));
            target.execute(kTable);
            const std::unique_ptr<db::ForwardReader> reader = db::openForwardReader(source, "select * from tblKinds");
            EXPECT_NE(reader->storedRowReader(), nullptr);
            const std::unique_ptr<SourceRows> block = storedForm ? sourceRowsOf(*reader) : variantRowsOf(*reader);
            while (block->readRow()) {
            }
            TableCopy tableCopy(target, "tblKinds", reader->columns(), "K", false, schema::Dialect::Access);
            for (std::size_t done = 0; done < block->size();) {
                const std::vector<TableCopy::RowResult> results = tableCopy.write(*block, done);
                for (std::size_t r = 0; r < results.size(); ++r)
                    copied.outcomes << tableCopy.keyText(*block, done + r) + " " +
                                           QString::number(static_cast<int>(results[r].fate)) + " " + results[r].reason;
                done += results.size();
            }
            tableCopy.commit();
        }
        copied.rows = dump(targetPath);
        return copied;
    }

    QTemporaryDir folder;
    QString sourcePath;
};

TEST_F(SourceRowsTest, StoredRowsArriveAsTheSameRowsReadAsVariants)
{
    const Copied variants = copy(false);
    const Copied stored = copy(true);

    const qsizetype sourceRows = kColumns.size() * kValues.size() + 1;
    ASSERT_EQ(stored.outcomes.size(), sourceRows);
    EXPECT_EQ(stored.outcomes.filter(" 2 ").size(), variants.outcomes.filter(" 2 ").size());
    // Both kinds of outcome are among them, or the comparison says little.
    EXPECT_GT(stored.rows.size(), sourceRows / 2);
    EXPECT_LT(stored.rows.size(), sourceRows);

    for (qsizetype r = 0; r < sourceRows - 1; ++r)
        EXPECT_EQ(stored.outcomes[r].toStdString(), variants.outcomes[r].toStdString());
    // The last row, not UTF-8, differs on purpose and is looked at below.
    ASSERT_EQ(stored.rows.size(), variants.rows.size());
    for (qsizetype r = 0; r < stored.rows.size() - 1; ++r)
        EXPECT_EQ(stored.rows[r].toStdString(), variants.rows[r].toStdString());
}

// A text that is not UTF-8 (a damaged or foreign file) is read as QVariant
// with replacement characters; copied from file to file it keeps its bytes.
TEST_F(SourceRowsTest, StoredRowsKeepTheBytesOfATextThatIsNotUtf8)
{
    const QStringList rows = copy(true).rows;
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows.last().contains("text:C328 ")) << rows.last().toStdString();
    // Trimmed of its blanks, as every text is.
    EXPECT_TRUE(rows.last().contains("text:FF ")) << rows.last().toStdString();
}

}  // namespace
