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
    "printf('%.*c', 60000, 'a')", "printf('%.*c', 2000000, 'b')",
    // Texts that do not read back as the same bytes: not UTF-8, a byte-order mark first.
    "CAST(x'C328' AS TEXT)", "CAST(x'20FF20' AS TEXT)", "CAST(x'EFBBBF' AS TEXT)", "CAST(x'EFBBBF203132' AS TEXT)"};

// Rows whose key is such a text, blank-padded, or the same as another's.
const QStringList kKeys{"CAST(x'EFBBBF4B' AS TEXT)", "CAST(x'C3284B' AS TEXT)", "'  padded  '", "'twice'", "'twice'",
                        "'   '"};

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
    QStringList outcomes;  // per source row: "keys | fate | reason"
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
        for (const QString& key : kKeys)
            exec(raw, QString("INSERT INTO tblKinds (K, L) VALUES (%1, 1)").arg(key));
        sqlite3_close_v2(raw);
    }

    static QString driver(const QString& path) { return "driver={Microsoft Access Driver (*.mdb)};DBQ=" + path; }

    // Copies the table with the rows in one form or the other, into a new
    // file of that name or again into the one there.
    Copied copy(bool storedForm, bool skipExisting, const QString& targetName)
    {
        const QString targetPath = folder.filePath(targetName);
        const bool exists = QFile::exists(targetPath);
        if (!exists)
            db::localfile::createEmptyDatabaseFile(targetPath);
        Copied copied;
        {
            db::Connection source;
            source.open(driver(sourcePath));
            db::Connection target;
            target.open(driver(targetPath));
            if (!exists)
                target.execute(kTable);
            const std::unique_ptr<db::ForwardReader> reader = db::openForwardReader(source, "select * from tblKinds");
            EXPECT_NE(reader->storedRowReader(), nullptr);
            const std::unique_ptr<SourceRows> block = storedForm ? sourceRowsOf(*reader) : variantRowsOf(*reader);
            while (block->readRow()) {
            }
            TableCopy tableCopy(target, "tblKinds", reader->columns(), "K", skipExisting, schema::Dialect::Access);
            for (std::size_t done = 0; done < block->size();) {
                const std::vector<TableCopy::RowResult> results = tableCopy.write(*block, done);
                for (std::size_t r = 0; r < results.size(); ++r)
                    copied.outcomes << tableCopy.keyText(*block, done + r) + " | " +
                                           QString::number(static_cast<int>(results[r].fate)) + " | " +
                                           results[r].reason;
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

constexpr int kFailed = static_cast<int>(TableCopy::Fate::Failed);
constexpr int kPresent = static_cast<int>(TableCopy::Fate::Present);

class SourceRowsParityTest : public SourceRowsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SourceRowsParityTest, StoredRowsArriveAsTheSameRowsReadAsVariants)
{
    const bool skipExisting = GetParam();
    const Copied variants = copy(false, skipExisting, "variants.mdb");
    const Copied stored = copy(true, skipExisting, "stored.mdb");

    const qsizetype sourceRows = kColumns.size() * kValues.size() + kKeys.size();
    ASSERT_EQ(stored.outcomes.size(), sourceRows);
    // Both kinds of outcome are among them, or the comparison says little.
    const qsizetype failed = stored.outcomes.filter(QString("| %1 |").arg(kFailed)).size();
    const qsizetype present = stored.outcomes.filter(QString("| %1 |").arg(kPresent)).size();
    EXPECT_GT(failed, 0);
    EXPECT_EQ(present, skipExisting ? 1 : 0);  // the second 'twice'
    EXPECT_EQ(stored.rows.size(), sourceRows - failed - present);

    for (qsizetype r = 0; r < sourceRows; ++r)
        EXPECT_EQ(stored.outcomes[r].toStdString(), variants.outcomes[r].toStdString());
    ASSERT_EQ(stored.rows.size(), variants.rows.size());
    for (qsizetype r = 0; r < stored.rows.size(); ++r)
        EXPECT_EQ(stored.rows[r].toStdString(), variants.rows[r].toStdString());
}

INSTANTIATE_TEST_SUITE_P(Copies, SourceRowsParityTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SkippingExisting" : "CopyingAll"; });

// Keys are looked up as QVariants: a run that skips existing rows finds every
// row the stored form wrote, whatever bytes its key has.
TEST_F(SourceRowsTest, ARunThatSkipsExistingRowsFindsWhatTheStoredFormWrote)
{
    const Copied first = copy(true, true, "target.mdb");
    const Copied second = copy(true, true, "target.mdb");

    EXPECT_EQ(second.rows, first.rows);
    ASSERT_EQ(second.outcomes.size(), first.outcomes.size());
    for (qsizetype r = 0; r < first.outcomes.size(); ++r) {
        const bool firstFailed = first.outcomes[r].contains(QString("| %1 |").arg(kFailed));
        EXPECT_TRUE(second.outcomes[r].contains(QString("| %1 |").arg(firstFailed ? kFailed : kPresent)))
            << second.outcomes[r].toStdString();
    }
}

}  // namespace
