/*
 * Tests TableImport against a recorded source whose script answers the count and the select-star
 * query with three rows. Together the rows hold apostrophes, nulls, blank and padded text,
 * backslashes, booleans, an empty number, a leap-day timestamp, a GUID and raw bytes. The
 * parameterised fixture creates tblCases on each engine and imports with K1 as key. It then reads
 * the rows back to check each value's conversion, and checks that re-importing with skipExisting
 * finds every row. A separate test records the statements and bound values a SQL Server target
 * receives. SetUp sets a Dutch locale and TearDown resets it to C; the expected progress texts are
 * Dutch.
 */
#include "import/TableImport.h"

#include "import/ImportFixtures.h"
#include "platform/db/AdoType.h"
#include "platform/db/BackendRegistry.h"
#include "platform/db/recording/RecordingSession.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "settings/clsTranslate.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

using namespace platform;
using namespace importtest;
namespace ado = platform::db::ado;

namespace {

// 38 characters with braces, which fits the Guid column's TEXT(38) and CHAR(38).
const QString kGuid = "{6F9619FF-8B86-D011-B42D-00CF4FC964FF}";
// A leap day, so a date that exists only in some years must survive the round trip.
const QDateTime kMoment(QDate(2024, 2, 29), QTime(13, 45, 10));
// The length is given explicitly because the literal starts with a NUL byte; it also holds a
// backslash and an apostrophe.
const QByteArray kBytes("\x00\x01\xff\\'", 5);

// A source whose rows carry every kind of value the import writes.
std::shared_ptr<db::recording::Script> caseSource()
{
    auto script = std::make_shared<db::recording::Script>();
    script->dbmsName = "ACCESS";
    // Any other statement gets an empty result table.
    script->answer = [](const QString& statement) {
        db::ResultTable result;
        if (statement == "select count(*) from tblCases") {
            result.columns = {{"Expr1000", ado::kInteger, {}, {}}};
            result.rows = {{3}};
        } else if (statement == "select * from tblCases") {
            result.columns = {{"Id", ado::kInteger, "tblCases", "Id"},      {"K1", ado::kVarWChar, "tblCases", "K1"},
                              {"Flag", ado::kBoolean, "tblCases", "Flag"},   {"Txt", ado::kVarWChar, "tblCases", "Txt"},
                              {"Num", ado::kInteger, "tblCases", "Num"},     {"Amount", ado::kDouble, "tblCases", "Amount"},
                              {"Moment", ado::kDbTimeStamp, "tblCases", "Moment"}, {"Guid", ado::kGuid, "tblCases", "Guid"},
                              {"Bytes", ado::kLongVarBinary, "tblCases", "Bytes"}};
            // Row 1 has an empty string in the number column; row 2 has nulls and an all-blank
            // text; row 3 has a text with outer blanks and an empty byte array.
            result.rows = {
                {1, "a'b", true, "O'Brien", QString(""), 1234.5, kMoment, kGuid, kBytes},
                {2, QVariant(), false, "   ", 7, -0.25, QVariant(), QVariant(), QVariant()},
                {3, "C:\\Data\\x", true, " C:\\Data\\x ", 8, 0.0, kMoment, kGuid, QByteArray()},
            };
        }
        return result;
    };
    return script;
}

class ImportCasesTest : public testsupport::EngineTest {
protected:
    // Returns early when the engine is skipped or the base setup failed. The table is created with
    // MySQL or Access DDL, and Id is auto-numbered on both. The source opens through the driver
    // registered by the driver member, which already exists when SetUp runs.
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
        db.execute(onMySql() ? "CREATE TABLE tblCases (Id BIGINT AUTO_INCREMENT PRIMARY KEY, K1 CHAR(50), Flag BIT, "
                               "Txt CHAR(50), Num INTEGER, Amount DOUBLE, Moment DATETIME, Guid CHAR(38), Bytes BLOB)"
                             : "CREATE TABLE tblCases (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, K1 TEXT(50), Flag BIT, "
                               "Txt TEXT(50), Num LONG, Amount DOUBLE, Moment DATETIME, Guid TEXT(38), Bytes LONGBINARY)");
        source.open("driver={Case Source};");
    }
    // Resets the locale so later tests do not inherit the Dutch one.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Each call uses a fresh engine and progress, but the same target db, so rows pile up across
    // calls; the progress result lines are returned.
    QStringList import(bool skipExisting)
    {
        RecordingProgress progress;
        TableImport engine(source, db, translate, progress);
        engine.setTargetIsMySql(onMySql());
        engine.ImportTable("tblCases", "K1", skipExisting);
        return progress.results;
    }

    // The registration lasts as long as the fixture, so every open of "Case Source" within a test
    // reaches caseSource's script.
    db::ScopedDriver driver{"Case Source", db::recording::RecordingSession::factory(caseSource())};
    db::Connection source;
    ui::ScriptedUserInterface scripted;
    // Installs the scripted interface, so any prompt the import raises is recorded rather than
    // shown.
    ui::ScopedUserInterface installed{scripted};
    clsTranslate translate;
};

TEST_P(ImportCasesTest, WritesEveryKindOfValueSoThatItReadsBackEqual)
{
    // No interface calls are allowed; the messages are printed if any were made.
    EXPECT_EQ(import(true), QStringList{"tblCases, 3 gekopieerd, 0 al aanwezig."});
    EXPECT_TRUE(scripted.calls().empty()) << scripted.messages().join('\n').toStdString();

    db::Recordset rows = db.openRecordset("select K1, Flag, Txt, Num, Amount, Moment, Guid, Bytes from tblCases order by Id");
    struct Expected {
        QVariant k1, flag, txt, num, amount, moment, guid, bytes;
    };
    // What the import makes of the source rows: an empty number becomes 0, an all-blank text
    // becomes null, outer blanks are trimmed, and an empty byte array may read back as null or
    // empty.
    const std::vector<Expected> expected{
        {"a'b", true, "O'Brien", 0, 1234.5, kMoment, kGuid, kBytes},
        {QVariant(), false, QVariant(), 7, -0.25, QVariant(), QVariant(), QVariant()},
        {"C:\\Data\\x", true, "C:\\Data\\x", 8, 0.0, kMoment, kGuid, QVariant()},
    };
    for (const Expected& row : expected) {
        ASSERT_FALSE(rows.eof());
        EXPECT_EQ(rows.field("K1").value(), row.k1);
        // Flag must be stored even when false, not left null.
        EXPECT_EQ(rows.field("Flag").value().isValid(), true);
        EXPECT_EQ(rows.field("Flag").value().toBool(), row.flag.toBool());
        EXPECT_EQ(rows.field("Txt").value(), row.txt) << "all-blank text is null; outer blanks go";
        EXPECT_EQ(rows.field("Num").value().toLongLong(), row.num.toLongLong()) << "an empty number is 0";
        EXPECT_DOUBLE_EQ(rows.field("Amount").value().toDouble(), row.amount.toDouble());
        const QVariant moment = rows.field("Moment").value();
        EXPECT_EQ(moment.isValid(), row.moment.isValid());
        if (row.moment.isValid()) {
            EXPECT_EQ(moment.toDateTime(), kMoment);
        }
        EXPECT_EQ(rows.field("Guid").value(), row.guid);
        const QVariant bytes = rows.field("Bytes").value();
        if (row.bytes.isValid()) {
            EXPECT_EQ(bytes.toByteArray(), kBytes);
        } else {
            EXPECT_TRUE(!bytes.isValid() || bytes.toByteArray().isEmpty());
        }
        rows.moveNext();
    }
    EXPECT_TRUE(rows.eof());
}

TEST_P(ImportCasesTest, FindsEveryRowAgainIncludingANullKey)
{
    import(true);
    // The second import finds all three rows by K1, including the row whose K1 is null.
    EXPECT_EQ(import(true), QStringList{"tblCases, 0 gekopieerd, 3 al aanwezig."})
        << "apostrophe, null and backslash keys are all found";
    // With skipExisting off, nothing is looked up, so all three are copied again and the table
    // holds 6 rows.
    EXPECT_EQ(import(false), QStringList{"tblCases, 3 gekopieerd, 0 al aanwezig."});
    EXPECT_EQ(countRows(db, "tblCases"), 6);
}

INSTANTIATE_ON_ENGINES(ImportCasesTest);

// What a SQL Server target receives: statement texts with parameters in its
// own quoting, and the values bound, never written into a statement.
TEST(ImportStatements, BindsEveryValueOnASqlServerTarget)
{
    const db::ScopedDriver sourceDriver("Case Source", db::recording::RecordingSession::factory(caseSource()));
    auto target = std::make_shared<db::recording::Script>();
    // The target answers only the schema probe, giving the nine column names all as kVarWChar;
    // every other statement gets an empty result.
    target->answer = [](const QString& statement) {
        db::ResultTable result;
        if (statement == "SELECT * FROM \"tblCases\" WHERE 1 = 0")
            for (const char* name : {"Id", "K1", "Flag", "Txt", "Num", "Amount", "Moment", "Guid", "Bytes"})
                result.columns.push_back({name, ado::kVarWChar, "tblCases", name});
        return result;
    };
    const db::ScopedDriver targetDriver("SQL Server", db::recording::RecordingSession::factory(target));
    db::Connection source;
    source.open("driver={Case Source};");
    db::Connection sqlServer;
    sqlServer.open("driver={SQL Server};server=;database=Db");
    ui::ScriptedUserInterface scripted;
    const ui::ScopedUserInterface installed(scripted);
    clsTranslate translate;
    RecordingProgress progress;

    TableImport engine(source, sqlServer, translate, progress);
    // Two key columns, so the existence query compares K1 and Flag for each row.
    engine.ImportTable("tblCases", "K1, Flag", true);

    const QString insert = "INSERT INTO \"tblCases\" (\"K1\",\"Flag\",\"Txt\",\"Num\",\"Amount\",\"Moment\",\"Guid\",\"Bytes\") "
                           "VALUES (?,?,?,?,?,?,?,?)";
    const QString probe = "SELECT ? AS n, ? AS k0, ? AS k1";
    // The order: schema probe, temporary index on the key columns, one existence query covering
    // all three rows with null-equals-null comparison, three inserts without Id, then the index is
    // dropped.
    EXPECT_EQ(target->statements,
              (QStringList{
                  "SELECT * FROM \"tblCases\" WHERE 1 = 0",
                  "CREATE INDEX \"tmpImporttblCases\" ON \"tblCases\" (\"K1\",\"Flag\")",
                  "SELECT v.n FROM (" + probe + " UNION ALL SELECT ?, ?, ? UNION ALL SELECT ?, ?, ?) v WHERE EXISTS "
                  "(SELECT 1 FROM \"tblCases\" t WHERE (t.\"K1\" = v.k0 OR (t.\"K1\" IS NULL AND v.k0 IS NULL)) AND "
                  "(t.\"Flag\" = v.k1 OR (t.\"Flag\" IS NULL AND v.k1 IS NULL)))",
                  insert,
                  insert,
                  insert,
                  "DROP INDEX \"tmpImporttblCases\" ON \"tblCases\"",
              }));
    ASSERT_EQ(target->boundValues.size(), 7u);
    // As the contents show, set 2 belongs to the existence query: for each row, its number from 0
    // and then its key values. Sets 3 to 5 belong to the three inserts.
    EXPECT_EQ(target->boundValues[2],
              (std::vector<QVariant>{0, "a'b", true, 1, QVariant(), false, 2, "C:\\Data\\x", true}))
        << "key values as they are written: texts trimmed, an empty text as null";
    EXPECT_EQ(target->boundValues[3],
              (std::vector<QVariant>{"a'b", true, "O'Brien", 0, 1234.5, kMoment, kGuid, kBytes}));
    EXPECT_EQ(target->boundValues[4],
              (std::vector<QVariant>{QVariant(), false, QVariant(), 7, -0.25, QVariant(), QVariant(), QVariant()}));
    EXPECT_EQ(target->boundValues[5][1], QVariant(true));
    EXPECT_EQ(target->boundValues[5][2], QVariant("C:\\Data\\x")) << "a backslash is a backslash";
    // The whole import runs inside one transaction.
    EXPECT_EQ(target->transactionEvents, (QStringList{"BEGIN", "COMMIT"}));
    EXPECT_EQ(progress.results, QStringList{"tblCases, 3 gekopieerd, 0 al aanwezig."});
}

}  // namespace
