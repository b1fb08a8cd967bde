// The import copies values exactly or reports the row, whatever the source
// holds: values and column names from the source never change the statement,
// numbers never wrap, texts keep a NUL, and a row counts as copied only once
// it is committed.
#include "import/TableImport.h"

#include "import/ImportFixtures.h"
#include "platform/db/Connection.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "settings/clsTranslate.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <vector>

using namespace platform;
using namespace importtest;

namespace {

// Num is a 32-bit LONG and Txt holds 100 characters; the cases past those limits rely on both.
const QString kAccessTable = "CREATE TABLE tblValues (Id COUNTER CONSTRAINT IdKey PRIMARY KEY, K TEXT(50), Num LONG, "
                             "Txt TEXT(100), Memo MEMO, Bytes LONGBINARY, Moment DATETIME)";
// The same columns in MySQL types, used for the target when the engine under test is MySQL.
const QString kMySqlTable = "CREATE TABLE tblValues (Id BIGINT AUTO_INCREMENT PRIMARY KEY, K VARCHAR(50), Num INT, "
                            "Txt VARCHAR(100), Memo LONGTEXT, Bytes LONGBLOB, Moment DATETIME)";

// Writes into a local file as a program that ignores the file's column
// checks would: any value in any column, any column name.
class RawFile {
public:
    // Opens read-write without create, so the file must already exist.
    explicit RawFile(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // Lets values into columns whose checks would refuse them, such as text in Num.
        exec("PRAGMA ignore_check_constraints = ON");
    }
    ~RawFile() { sqlite3_close_v2(m_db); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // ASSERT_EQ in a void method only returns from exec; the caller carries on.
    void exec(const QString& sql) { ASSERT_EQ(sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db); }

    // One row with `value` bound into `column` and the key K.
    void insert(const QString& key, const QString& column, const QVariant& value)
    {
        // The column name goes into the text unquoted, so a name added by ALTER TABLE must still
        // parse here; the key and value are bound.
        const QByteArray sql = QStringLiteral("INSERT INTO tblValues (K, %1) VALUES (?, ?)").arg(column).toUtf8();
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
        const QByteArray keyText = key.toUtf8();
        sqlite3_bind_text(statement, 1, keyText.constData(), static_cast<int>(keyText.size()), SQLITE_TRANSIENT);
        const QByteArray text = value.toString().toUtf8();
        // LongLong goes in as a 64-bit integer, bytes as a blob, a date as text, and anything else
        // as the UTF-8 of toString().
        switch (value.typeId()) {
        case QMetaType::LongLong: sqlite3_bind_int64(statement, 2, value.toLongLong()); break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // bytes goes out of scope at the break, before sqlite3_step, so SQLITE_TRANSIENT has
            // SQLite copy it first.
            sqlite3_bind_blob(statement, 2, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            // Seconds precision, with a space between date and time; moment also dies before the
            // step.
            const QByteArray moment = value.toDateTime().toString("yyyy-MM-dd HH:mm:ss").toUtf8();
            sqlite3_bind_text(statement, 2, moment.constData(), static_cast<int>(moment.size()), SQLITE_TRANSIENT);
            break;
        }
        default: sqlite3_bind_text(statement, 2, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(m_db);
        sqlite3_finalize(statement);
    }

    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// One value written raw into the source, and what the import must make of it.
struct ValueCase {
    const char* name;
    QString column;
    QVariant value;
    bool stored;  // exactly as it was, or the row fails
};

class ImportExactnessTest : public testsupport::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // EngineTest::SetUp may skip the engine or fail, and nothing below may run then.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The target table is in the dialect of the engine under test; the source is always in the
        // Access form.
        db.execute(onMySql() ? kMySqlTable : kAccessTable);
        sourcePath = folder.filePath("source.mdb");
        db::localfile::createEmptyDatabaseFile(sourcePath);
        source.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + sourcePath);
        source.execute(kAccessTable);
    }

    void importAndCheck(const std::vector<ValueCase>& cases);

    // Each call reports into a fresh progress, so a test can compare separate runs; K is the key
    // column.
    RecordingProgress import(bool skipExisting = false)
    {
        RecordingProgress progress;
        TableImport engine(source, db, translate, progress);
        engine.setTargetIsMySql(onMySql());
        engine.ImportTable("tblValues", "K", skipExisting);
        return progress;
    }

    QVariant stored(const QString& key, const QString& column)
    {
        // Returns the marker "<no row>" when the key is absent, so a missing row and a null value
        // give different results.
        db::Recordset rows = db.openRecordset("select " + column + " from tblValues where K = '" + key + "'");
        return rows.eof() ? QVariant(QStringLiteral("<no row>")) : rows.field(0).value();
    }

    QTemporaryDir folder;
    QString sourcePath;
    db::Connection source;
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};
    clsTranslate translate;
};

// Appends numbered segments with non-ASCII characters until the length reaches 2 * 1024 * 1024 =
// 2097152, then one '.', so the memo is slightly over 2 MiB.
QString twoMegabytes()
{
    QString text;
    text.reserve(2 * 1024 * 1024);
    while (text.size() < 2 * 1024 * 1024)
        text += QStringLiteral("Dossier %1 — één regel; ").arg(text.size());
    return text + u'.';
}

// All 256 byte values followed by two NULs, a quote and a backslash: 260 bytes.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    return bytes + QByteArray("\0\0'\\", 4);
}

std::vector<ValueCase> valueCases()
{
    // The first two are the LONG limits; the next two would wrap if cut to 32 bits (5000000000
    // gives 705032704, -4294967297 gives -1), so their rows must fail instead.
    return {
        {"largest LONG", "Num", qlonglong(2147483647), true},
        {"smallest LONG", "Num", qlonglong(-2147483648LL), true},
        {"past 32 bits", "Num", qlonglong(5000000000LL), false},
        {"below 32 bits", "Num", qlonglong(-4294967297LL), false},
        {"text in a LONG column", "Num", QStringLiteral("12 OR 1=1"), false},
        {"NUL inside a text", "Txt", QString::fromUtf16(u"voor\u0000na", 8), true},
        {"non-ASCII", "Txt", QString::fromUtf16(u"Zoë, Ærø, 東京, \U0001F4C1"), true},
        {"text past its width", "Txt", QString(101, u'x'), false},
        {"two megabyte memo", "Memo", twoMegabytes(), true},
        {"bytes", "Bytes", everyByte(), true},
        {"before 1900", "Moment", QDateTime(QDate(1899, 12, 30), QTime(10, 15, 30)), true},
    };
}

// Writes the cases into the source, imports them and checks each one and the counts.
void ImportExactnessTest::importAndCheck(const std::vector<ValueCase>& cases)
{
    {
        // The scope closes the raw handle before the import reads the file.
        RawFile raw(sourcePath);
        for (const ValueCase& c : cases)
            raw.insert(c.name, c.column, c.value);
    }

    const RecordingProgress progress = import();

    // Rows expected to fail; the copied and failed counts below are derived from it.
    long long failures = 0;
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant value = stored(c.name, c.column);
        // A refused row must be absent from the target rather than stored altered.
        if (!c.stored) {
            EXPECT_EQ(value, QVariant("<no row>"));
            ++failures;
            continue;
        }
        switch (c.value.typeId()) {
        case QMetaType::LongLong: EXPECT_EQ(value.toLongLong(), c.value.toLongLong()); break;
        case QMetaType::QByteArray: EXPECT_EQ(value.toByteArray(), c.value.toByteArray()); break;
        case QMetaType::QDateTime: EXPECT_EQ(value.toDateTime(), c.value.toDateTime()); break;
        default:
            // Length first: a text cut at its NUL differs in size even where the visible part
            // matches.
            EXPECT_EQ(value.toString().size(), c.value.toString().size());
            EXPECT_TRUE(value.toString() == c.value.toString());
        }
    }
    ASSERT_EQ(progress.tables.size(), 1u);
    // E.g. eleven cases with four refused give 7 copied and 4 failed.
    EXPECT_EQ(progress.tables[0].copied, static_cast<long long>(cases.size()) - failures);
    EXPECT_EQ(progress.tables[0].failed, failures);
    ASSERT_EQ(progress.failures.size(), static_cast<std::size_t>(failures));
    for (const ImportFailure& failure : progress.failures) {
        EXPECT_FALSE(failure.reason.isEmpty());
        // Each failure names its row by the key column.
        EXPECT_TRUE(failure.keys.startsWith("K=")) << failure.keys.toStdString();
    }
    // The failed count appears in the line only when there are failures.
    const QString line = failures > 0 ? QString("tblValues, %1 gekopieerd, 0 al aanwezig, %2 mislukt.")
                                            .arg(cases.size() - failures)
                                            .arg(failures)
                                      : QString("tblValues, %1 gekopieerd, 0 al aanwezig.").arg(cases.size());
    EXPECT_EQ(progress.results.back(), line);
}

TEST_P(ImportExactnessTest, CopiesEachValueExactlyOrFailsItsRow)
{
    importAndCheck(valueCases());
}

// With no refused row among them the rows go to a server as one parameter
// array, whose texts are encoded otherwise than a single row's.
TEST_P(ImportExactnessTest, ValuesThatFitArriveExactlyInOneBatch)
{
    std::vector<ValueCase> cases = valueCases();
    // Drops the four refused cases, so no row is refused and all may go in one batch.
    std::erase_if(cases, [](const ValueCase& c) { return !c.stored; });
    importAndCheck(cases);
}

// A value written to break out of the statement, and a column name that
// tries to close its quotes: neither reaches the target as SQL.
TEST_P(ImportExactnessTest, SourceContentsNeverBecomeStatementText)
{
    // A row only the target holds; it must stay unchanged and its text must not turn up in any
    // forged row.
    db.execute("INSERT INTO tblValues (K, Txt) VALUES ('secret', 'only the target knows')");
    {
        RawFile raw(sourcePath);
        // A value shaped to close the VALUES list and add a row of the target's texts, were it
        // spliced into the statement.
        raw.insert("forged value", "Num",
                   "1,NULL),('INJECTED',(select group_concat(Txt,';') from tblValues),0,0,0,0) --");
        // Column names that try to close bracket and backtick quoting; the target table has
        // neither column.
        raw.exec("ALTER TABLE tblValues ADD COLUMN \"K]) SELECT 'INJ',Txt,0,0,0,0 FROM tblValues --\" TEXT");
        raw.exec("ALTER TABLE tblValues ADD COLUMN \"K`) SELECT 'INJ',Txt,0,0,0,0 FROM tblValues -- \" TEXT");
        raw.insert("real row", "Txt", "kept");
    }

    const RecordingProgress progress = import();

    // Two rows: the secret one and the real row.
    EXPECT_EQ(countRows(db, "tblValues"), 2) << "the target's own row and the real row, nothing forged";
    EXPECT_EQ(stored("real row", "Txt"), QVariant("kept"));
    EXPECT_EQ(stored("forged value", "Num"), QVariant("<no row>"));
    EXPECT_EQ(stored("secret", "Txt"), QVariant("only the target knows"));
    // Only the forged value fails, because its text is no number for Num.
    ASSERT_EQ(progress.failures.size(), 1u);
    EXPECT_EQ(progress.failures[0].keys, "K=forged value");
    // One result line for each of the two added columns.
    EXPECT_EQ(progress.results.filter("ontbreekt in het doel").size(), 2) << progress.results.join('\n').toStdString();
}

// Empty and all-blank keys are written as null, and found again as null.
TEST_P(ImportExactnessTest, SkipExistingFindsEmptyAndBlankKeysOnEveryRun)
{
    {
        RawFile raw(sourcePath);
        // The empty and the blank key are both written as null, so they are one key on lookup.
        raw.insert("", "Txt", "empty key");
        raw.insert("   ", "Txt", "blank key");
        raw.insert("X", "Txt", "plain key");
    }
    const RecordingProgress first = import(true);
    // First run: the empty key and X are copied, and the blank key finds the null just written.
    EXPECT_EQ(first.results.back(), "tblValues, 2 gekopieerd, 1 al aanwezig.") << "the blank key is the empty one";
    // Runs two and three find all three keys present, the null one included.
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(import(true).results.back(), "tblValues, 0 gekopieerd, 3 al aanwezig.");
    EXPECT_EQ(countRows(db, "tblValues"), 2);
}

INSTANTIATE_ON_ENGINES(ImportExactnessTest);

// Local files on both sides and no engine parameter, so a file can be locked or damaged directly.
class LocalImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creates both files the same way, naming each by the member it fills.
        for (QString* path : {&sourcePath, &targetPath}) {
            *path = folder.filePath(path == &sourcePath ? "source.mdb" : "target.mdb");
            db::localfile::createEmptyDatabaseFile(*path);
        }
        source.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + sourcePath);
        target.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + targetPath);
        source.execute(kAccessTable);
        target.execute(kAccessTable);
    }

    void fillSource(int rows, int textLength)
    {
        RawFile raw(sourcePath);
        // One transaction, so thousands of rows cost one commit instead of one each.
        raw.exec("BEGIN");
        for (int i = 0; i < rows; ++i)
            raw.insert(QString("row %1").arg(i), "Memo", QString(textLength, QChar(u'a' + i % 26)));
        raw.exec("COMMIT");
    }

    RecordingProgress import()
    {
        RecordingProgress progress;
        TableImport engine(source, target, translate, progress);
        engine.ImportTable("tblValues", "K", false);
        return progress;
    }

    QTemporaryDir folder;
    QString sourcePath;
    QString targetPath;
    db::Connection source;
    db::Connection target;
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};
    clsTranslate translate;
};

// Another process reading the target keeps the commit from happening: the
// rows are reported as not stored, none as copied.
TEST_F(LocalImportTest, ARefusedCommitCountsItsRowsAsFailed)
{
    fillSource(50, 10);
    // After BEGIN and a SELECT, the reader holds a read lock on the target until the COMMIT after
    // the import, which keeps the import's commit from happening.
    RawFile reader(targetPath);
    reader.exec("BEGIN");
    reader.exec("SELECT count(*) FROM tblValues");

    const RecordingProgress progress = import();
    reader.exec("COMMIT");

    EXPECT_EQ(countRows(target, "tblValues"), 0);
    ASSERT_EQ(progress.tables.size(), 1u);
    EXPECT_EQ(progress.tables[0].copied, 0);
    // All 50 written rows count as failed because none was committed.
    EXPECT_EQ(progress.tables[0].failed, 50);
    ASSERT_EQ(progress.failures.size(), 1u);
    // One failure entry covers the whole refused commit.
    EXPECT_EQ(progress.failures[0].rows, 50);
    EXPECT_TRUE(progress.failures[0].reason.contains("locked")) << progress.failures[0].reason.toStdString();
    EXPECT_EQ(progress.results, QStringList{"tblValues, 0 gekopieerd, 0 al aanwezig, 50 mislukt."});
}

// A damaged page part-way through the source: what was read is copied, and
// the table's result says that it was cut off and why.
TEST_F(LocalImportTest, ASourceThatBreaksOffIsReportedAsCutOff)
{
    // 5000 rows of 300 characters give a file of many pages, so a middle page lies inside the
    // data.
    fillSource(5000, 300);
    // Closed first, so the damaged bytes are read on reopening.
    source.close();
    {
        QFile file(sourcePath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 pageSize = 4096;
        // Rounds down to a page boundary: a file of 10 pages gives 5 * 4096 = 20480.
        const qint64 middle = (file.size() / pageSize / 2) * pageSize;
        file.seek(middle);
        file.write(QByteArray(pageSize, '\xA5'));
    }
    source.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + sourcePath);

    const RecordingProgress progress = import();

    ASSERT_EQ(progress.tables.size(), 1u);
    const long long copied = progress.tables[0].copied;
    EXPECT_GT(copied, 0);
    // Strictly between none and all: reading stopped part-way.
    EXPECT_LT(copied, 5000);
    EXPECT_EQ(countRows(target, "tblValues"), copied);
    EXPECT_FALSE(progress.tables[0].error.isEmpty());
    // The count line, plus the line saying the table was cut off.
    ASSERT_EQ(progress.results.size(), 2);
    EXPECT_TRUE(progress.results[1].startsWith("tblValues afgebroken: de bron kon niet verder worden gelezen"))
        << progress.results[1].toStdString();
}

}  // namespace
