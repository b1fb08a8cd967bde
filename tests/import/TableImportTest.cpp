/*
 * Tests TableImport with a writable copy of the default data as source and a fresh target, once on
 * every engine the suite is instantiated for. Each test builds the target through makeNewTarget
 * and runs the import through run or a direct ImportTable call. It then compares what the
 * RecordingProgress collected (result lines, status texts, bar values, event passes, failures)
 * with row counts and row texts read back from source and target. The expected result lines come
 * from source row counts, with the single version row in tblSettings counted apart because the
 * target already holds one. SetUp opens the source, so a test that needs another source reopens
 * the connection before it runs the import.
 */
#include "import/TableImport.h"

#include "import/ImportFixtures.h"
#include "import/ImportTableList.h"
#include "platform/db/BackendRegistry.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "platform/db/recording/RecordingSession.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "schema/modDataBase.h"
#include "settings/clsSettings.h"
#include "settings/clsTranslate.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <QTemporaryDir>

using namespace platform;
using namespace importtest;
using testsupport::Engine;

namespace {

// The import list stores each table name as UTF-16 text, so it is turned into a QString for
// comparison, SQL and messages.
QString tableName(const ImportTableEntry& entry)
{
    return QString::fromUtf16(entry.table);
}

// A fresh target on each engine: on MariaDB made by the schema creation with
// the MySQL flag, as a local file with the tables the default data has; both
// hold the version row.
class ImportTest : public testsupport::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skipped engine or a fatal failure in the base setup means no test body runs, so the
        // source is not prepared at all.
        if (IsSkipped() || HasFatalFailure())
            return;
        sourcePath = folder.filePath("VelodrixDb.mdb");
        // The tests write to the source, so they work on a copy and the default data file stays as
        // it is; the ASSERT ends SetUp when the copy fails.
        ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, sourcePath));
        // The copy can carry the original's read-only mode, so owner read and write are set before
        // the connection opens it.
        QFile(sourcePath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        source.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + sourcePath);
    }

    void makeNewTarget()
    {
        clsSettings settings;
        settings.setDbConnection(&db);
        // On MySQL the full schema creation builds the tables and the version row, and a single
        // failed statement fails the test. On the local file only the import tables are created,
        // and the DbVersion setting written through clsSettings becomes the version row.
        if (onMySql()) {
            modDataBase::CreateDbReport report;
            modDataBase::fncCreateDb(db, settings, true, &report);
            ASSERT_EQ(report.failedStatements, 0);
        } else {
            createAccessTables(db);
            settings.SetSetting("Build", "DbVersion", "1.0.8");
        }
    }

    void run(bool skipExisting)
    {
        // Progress is reset for every run, so a test that imports twice sees only the result lines
        // of its last run.
        progress = RecordingProgress();
        TableImport engine(source, db, translate, progress);
        // The flag follows the engine under test, so the import writes in that target's syntax.
        engine.setTargetIsMySql(onMySql());
        engine.ImportTables(skipExisting);
    }

    // Builds the line the import should report for each table, in list order. factorCopied and
    // factorPresent choose where the source rows go: (1,0) for a run that copies everything, (0,1)
    // for a run that finds everything present. For tblSettings one source row is the version row,
    // which the target already holds, so it is taken from the row count and always added to the
    // present count. With 10 settings rows and (1,0) the line reads 9 copied, 1 present.
    QStringList expectedLines(long factorCopied, long factorPresent)
    {
        QStringList lines;
        for (const ImportTableEntry& entry : kImportTables) {
            const QString table = tableName(entry);
            long rows = countRows(source, table);
            long versionRows = 0;
            if (table == "tblSettings") {
                versionRows = 1;
                --rows;
            }
            lines << QStringLiteral("%1, %2 gekopieerd, %3 al aanwezig.")
                         .arg(table)
                         .arg(rows * factorCopied)
                         .arg(rows * factorPresent + versionRows);
        }
        return lines;
    }

    QTemporaryDir folder;
    QString sourcePath;
    db::Connection source;
    ui::ScriptedUserInterface scripted;
    // Declared after scripted so it can install it. For the fixture's lifetime every message box
    // is recorded instead of shown.
    ui::ScopedUserInterface installed{scripted};
    clsTranslate translate;  // without a connection: Dutch texts, placeholders filled
    RecordingProgress progress;
};

// A first import into a new target must leave each table with the source's row texts, show no
// message box, keep one version row and leave no temporary lookup index whose name starts with
// tmpimport.
TEST_P(ImportTest, CopiesTheDefaultDataIntoANewDatabaseWithEqualValues)
{
    makeNewTarget();
    run(false);

    EXPECT_EQ(progress.results, expectedLines(1, 0));
    // A table with no source rows still gets its own result line, with zero in both counts.
    EXPECT_TRUE(progress.results.contains("tblDocument, 0 gekopieerd, 0 al aanwezig."));
    EXPECT_EQ(progress.statusTexts.back(), "Importeren gereed.");
    EXPECT_TRUE(progress.closeEnabled);
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();
    long total = 0;
    for (const ImportTableEntry& entry : kImportTables) {
        EXPECT_EQ(rowTexts(db, tableName(entry)), rowTexts(source, tableName(entry))) << tableName(entry).toStdString();
        total += countRows(source, tableName(entry));
    }
    // Guards against an empty source, which would let the equality checks above pass without
    // copying anything.
    EXPECT_GT(total, 20);
    EXPECT_EQ(testsupport::rowCount(db, "select * from tblSettings where Section = 'Build' and SKey = 'DbVersion'"), 1)
        << "the target keeps its one version row";
    for (const QString& index : testsupport::indexNames(db))
        EXPECT_FALSE(index.startsWith("tmpimport")) << index.toStdString();
}

// The second run skips existing rows and finds every source row present, so the target ends with
// exactly the source's counts.
TEST_P(ImportTest, ASecondRunSkippingExistingRowsCopiesNothing)
{
    makeNewTarget();
    run(false);
    run(true);

    EXPECT_EQ(progress.results, expectedLines(0, 1));
    for (const ImportTableEntry& entry : kImportTables)
        EXPECT_EQ(countRows(db, tableName(entry)), countRows(source, tableName(entry))) << tableName(entry).toStdString();
    for (const QString& index : testsupport::indexNames(db))
        EXPECT_FALSE(index.startsWith("tmpimport")) << "the lookup index goes with the table";
}

// Without skipping, the second run copies every row again except the version row, which is found
// present again. With 10 source settings rows the target ends with 2 × 10 − 1 = 19.
TEST_P(ImportTest, ARunWithoutSkippingDoublesTheRowsButNotTheVersion)
{
    makeNewTarget();
    run(false);
    run(false);

    EXPECT_EQ(progress.results, expectedLines(1, 0));
    for (const ImportTableEntry& entry : kImportTables) {
        const QString table = tableName(entry);
        const long expected = table == "tblSettings" ? 2 * countRows(source, table) - 1 : 2 * countRows(source, table);
        EXPECT_EQ(countRows(db, table), expected) << table.toStdString();
    }
    EXPECT_EQ(testsupport::rowCount(db, "select * from tblSettings where Section = 'Build' and SKey = 'DbVersion'"), 1);
}

// The source is replaced by a new file with every list table except tblScreens, plus one tree row.
// Index 12 of the 16 result lines is tblScreens, with the missing-table text, and the import still
// reports the two tables that follow.
TEST_P(ImportTest, ASourceWithoutATableSaysSoAndGoesOn)
{
    makeNewTarget();
    QTemporaryDir olderFolder;
    const QString olderPath = olderFolder.filePath("older.mdb");
    db::localfile::createEmptyDatabaseFile(olderPath);
    source.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + olderPath);
    createAccessTables(source, {"tblScreens"});
    // The source stores true as -1; the target's row text at the end shows it as 1.
    source.execute("insert into tblTree (Description, NewEnabled, DeleteEnabled, UpdateEnabled, TopItemId, TreeId) "
                   "values ('Boom', -1, 0, -1, 1, 1)");

    run(true);

    ASSERT_EQ(progress.results.size(), 16);
    EXPECT_EQ(progress.results[12], "tblScreens, niet gelezen: de tabel ontbreekt in de bron of kan niet worden geopend.");
    EXPECT_EQ(progress.results[14], "tblTree, 1 gekopieerd, 0 al aanwezig.");
    EXPECT_EQ(progress.results[15], "tblTreeItem, 0 gekopieerd, 0 al aanwezig.");
    EXPECT_EQ(rowTexts(db, "tblTree"), QStringList{"Boom|1|0|1|1|1"});
}

// A source with 120 settings rows checks the progress feed. There is one status text before the
// first row and one per row with the running count, so 1 + 120 = 121. The bar's maximum and final
// value equal the row count. Event passes run at the start, after each row and at the end, so 1 +
// 120 + 1 = 122.
TEST_P(ImportTest, ShowsTheRowCountOfTheTableInTheStatusText)
{
    QTemporaryDir settingsFolder;
    const QString path = settingsFolder.filePath("settings.mdb");
    db::localfile::createEmptyDatabaseFile(path);
    source.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + path);
    source.execute("CREATE TABLE tblSettings (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Section TEXT(255), SKey TEXT(255), [Value] TEXT(255))");
    source.execute("BEGIN TRANSACTION");
    for (int i = 1; i <= 120; ++i)
        source.execute(QStringLiteral("insert into tblSettings (Section, SKey, [Value]) values ('S', 'K%1', 'v')").arg(i));
    source.execute("COMMIT");
    makeNewTarget();

    TableImport engine(source, db, translate, progress);
    engine.setTargetIsMySql(onMySql());
    // The key column list is passed as written; sKey differs in case from the table's SKey column.
    engine.ImportTable("tblSettings", "Section,sKey", true);

    ASSERT_EQ(progress.statusTexts.size(), 121);
    EXPECT_EQ(progress.statusTexts[0], "Bezig met importeren van tabel 'tblSettings'.");
    EXPECT_EQ(progress.statusTexts[5], "Bezig met importeren van tabel 'tblSettings'. (5 van 120)");
    EXPECT_EQ(progress.maximum, 120);
    EXPECT_EQ(progress.value, 120);
    EXPECT_EQ(progress.results, QStringList{"tblSettings, 120 gekopieerd, 0 al aanwezig."});
    EXPECT_EQ(progress.events, 122) << "events run at the start, after every row and at the end";
}

// The two added rows differ only in letter case and a trailing space in their key values. With
// skipping on, the test expects the second row to be found present against the first, so only one
// of them is copied.
TEST_P(ImportTest, ARowRepeatedInTheSourceIsFoundPresent)
{
    source.execute("insert into tblSettings (Section, SKey, [Value]) values ('Herhaald', 'Sleutel', '1')");
    source.execute("insert into tblSettings (Section, SKey, [Value]) values ('HERHAALD', 'sleutel ', '2')");
    makeNewTarget();

    TableImport engine(source, db, translate, progress);
    engine.setTargetIsMySql(onMySql());
    engine.ImportTable("tblSettings", "Section,sKey", true);

    // The default data's rows, its version row found in the target, and the two repeated ones.
    const long defaultRows = countRows(source, "tblSettings") - 2;
    EXPECT_EQ(progress.results,
              QStringList{QStringLiteral("tblSettings, %1 gekopieerd, 2 al aanwezig.").arg(defaultRows)});
    EXPECT_EQ(testsupport::rowCount(db, "select * from tblSettings where Section = 'Herhaald'"), 1);
}

// The target's Value column refuses null, so the middle source row cannot be inserted. The rows
// before and after it are still copied, and the result line gains a failed count. The failure
// record gives the key values under the table's own column names (SKey, not the sKey passed in)
// and a non-empty reason.
TEST_P(ImportTest, AFailedInsertIsReportedCountedAndTheOtherRowsStay)
{
    QTemporaryDir failFolder;
    const QString path = failFolder.filePath("fail.mdb");
    db::localfile::createEmptyDatabaseFile(path);
    source.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + path);
    source.execute("CREATE TABLE tblSettings (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Section TEXT(255), SKey TEXT(255), [Value] TEXT(255))");
    for (const char* values : {"'A', 'k', 'eerste'", "'B', 'k', null", "'C', 'k', 'derde'"})
        source.execute(QStringLiteral("insert into tblSettings (Section, SKey, [Value]) values (%1)").arg(values));
    // The target table is made here instead of by makeNewTarget, so it can carry the NOT NULL
    // rule, written in each engine's column syntax.
    db.execute(onMySql() ? "CREATE TABLE tblSettings (Id BIGINT AUTO_INCREMENT PRIMARY KEY, Section CHAR(255), "
                           "SKey CHAR(255), Value CHAR(255) NOT NULL)"
                         : "CREATE TABLE tblSettings (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Section TEXT(255), "
                           "SKey TEXT(255), [Value] TEXT(255) NOT NULL)");

    TableImport engine(source, db, translate, progress);
    engine.setTargetIsMySql(onMySql());
    engine.ImportTable("tblSettings", "Section,sKey", false);

    // A refused row is counted as failed, never as copied.
    EXPECT_EQ(progress.results, QStringList{"tblSettings, 2 gekopieerd, 0 al aanwezig, 1 mislukt."});
    ASSERT_EQ(progress.failures.size(), 1u);
    EXPECT_EQ(progress.failures[0].keys, "Section=B, SKey=k");
    EXPECT_FALSE(progress.failures[0].reason.isEmpty());
    EXPECT_EQ(rowTexts(db, "tblSettings"), (QStringList{"A|k|eerste", "C|k|derde"}));
}

// Runs every test of the fixture once per engine.
INSTANTIATE_ON_ENGINES(ImportTest);

}  // namespace
