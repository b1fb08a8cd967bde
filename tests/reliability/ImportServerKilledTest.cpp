// A MariaDB target whose server dies part-way through a table: the rows
// counted as copied are exactly the rows that were stored.
#include "import/ImportFixtures.h"
#include "import/TableImport.h"
#include "platform/db/Connection.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "settings/clsTranslate.h"
#include "support/PrivateMariaDb.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using namespace platform;

namespace {

// Reports like the window, and kills the server after a given row.
class KillingProgress final : public ImportProgress {
public:
    // Called from setProgressValue when the reported value equals killAt; here it kills the
    // server.
    std::function<void()> atRow;
    double killAt = 0;
    double value = 0;
    std::vector<ImportTableResult> tables;
    // Sum of the rows in every reported failure, checked against the table's own failed count.
    long long failedRows = 0;

    void clearResults() override {}
    void setStatusText(const QString&, Status) override {}
    void setProgressMaximum(double) override {}
    void setProgressValue(double v) override
    {
        value = v;
        // Exact equality: the kill fires only if a reported progress value is exactly killAt.
        if (v == killAt)
            atRow();
    }
    void addResult(const QString&) override {}
    void enableClose() override {}
    void processEvents() override {}
    void rowFailed(const ImportFailure& failure) override { failedRows += failure.rows; }
    void tableFinished(const ImportTableResult& result) override { tables.push_back(result); }
};

TEST(ImportServerKilled, CountsAsCopiedOnlyTheRowsTheServerStored)
{
    // Skips the test when no MariaDB server can be started.
    VELODRIX_REQUIRE_MARIADB();
    testsupport::PrivateMariaDb server;
    const QString target = server.withPassword(server.createDatabase("velodrix_killed_import"));
    {
        db::Connection db;
        db.open(target);
        db.execute("CREATE TABLE tblValues (Id BIGINT AUTO_INCREMENT PRIMARY KEY, K VARCHAR(50), Txt VARCHAR(100))");
    }
    QTemporaryDir folder;
    const QString sourcePath = folder.filePath("source.mdb");
    db::localfile::createEmptyDatabaseFile(sourcePath);
    db::Connection source;
    source.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + sourcePath);
    // The source has the same three columns as the target, with Id as an Access counter.
    source.execute("CREATE TABLE tblValues (Id COUNTER CONSTRAINT IdKey PRIMARY KEY, K TEXT(50), Txt TEXT(100))");
    source.execute("BEGIN");
    for (int i = 0; i < 25000; ++i)
        source.execute(QString("INSERT INTO tblValues (K, Txt) VALUES ('row %1', 'text %1')").arg(i));
    source.execute("COMMIT");

    db::Connection db;
    db.open(target);
    ui::ScriptedUserInterface scripted;
    const ui::ScopedUserInterface installed(scripted);
    clsTranslate translate;
    KillingProgress progress;
    progress.killAt = 21500;  // two transactions committed, a third under way
    progress.atRow = [&] { server.kill(); };
    TableImport engine(source, db, translate, progress);
    engine.setTargetIsMySql(true);
    engine.ImportTable("tblValues", "K", false);

    ASSERT_EQ(progress.tables.size(), 1u);
    const ImportTableResult& result = progress.tables[0];
    // Each of the 25000 source rows is counted once, either copied or failed.
    EXPECT_EQ(result.copied + result.failed, 25000);
    EXPECT_EQ(progress.failedRows, result.failed);
    // The kill must cost rows, else the test would not reach the case it is about.
    EXPECT_GT(result.failed, 0);

    // The server comes back only for counting; rows of the transaction cut short must not be
    // stored, so the stored count equals copied.
    server.resume();
    db::Connection after;
    after.open(target);
    EXPECT_EQ(importtest::countRows(after, "tblValues"), result.copied);
}

}  // namespace
