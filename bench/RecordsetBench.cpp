// What a client-side record set costs to open and to walk (every move, every
// field read), and what single-row writes cost on the local file with and
// without a transaction around them. Prints times, memory and ratios against a baseline measured
// in the same run; it is not a test and asserts nothing.
//   velodrix_bench [rows]       (MariaDB too when VELODRIX_TEST_MYSQL is set)
#include "Measure.h"
#include "data/modData.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/db/localfile/LocalFileSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <functional>

using platform::db::Connection;

namespace {

void measureOpen(const char* engine, Connection& db, int rows)
{
    const QString query = QStringLiteral("select * from tblBench");
    // Baseline: the backend reading the same rows without the record set around them.
    const double raw = bench::seconds([&] { db.session()->run(query); });
    const long before = bench::kilobytes("VmRSS:");
    platform::db::Recordset recordset;
    const double opened = bench::seconds([&] { recordset = modData::fncOpenRecordset(query, modData::kCommandText, &db); });
    const long after = bench::kilobytes("VmRSS:");
    std::printf("%-9s open %d rows: %.3f s (backend read alone %.3f s, ratio %.2f); record count %ld; "
                "+%ld KiB resident while open (%.0f bytes a row); peak resident %ld KiB\n",
                engine, rows, opened, raw, opened / raw, recordset.recordCount(), after - before,
                1024.0 * static_cast<double>(after - before) / rows, bench::kilobytes("VmHWM:"));

    // What a user of the record set does: walk every row and read every field.
    long long checksum = 0;
    const double walked = bench::seconds([&] {
        for (recordset.moveFirst(); !recordset.eof(); recordset.moveNext())
            for (int i = 0; i < recordset.fieldCount(); ++i)
                checksum += recordset.field(i).value().toString().size();
    });
    std::printf("%-9s walk %d rows reading all %d fields: %.3f s, ratio to the open %.2f (goal: within 2); "
                "%lld characters read\n",
                engine, rows, recordset.fieldCount(), walked, walked / opened, checksum);
}

void benchLocalFile(int rows)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench.mdb"));
    platform::db::localfile::createEmptyDatabaseFile(path);
    Connection db;
    db.open(QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=") + path);
    db.execute(QStringLiteral("CREATE TABLE tblBench (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, Number LONG, "
                              "Name TEXT(50), Notes MEMO)"));

    // Single-row inserts as the system writes them; the file keeps SQLite's
    // rollback journal, so each statement on its own is a commit with a flush.
    const int inserts = 2000;
    auto insertEach = [&] {
        for (int i = 0; i < inserts; ++i)
            db.execute(QStringLiteral("insert into tblBench (Number, Name) values (%1, 'row %1')").arg(i));
    };
    const double alone = bench::seconds(insertEach);
    const double inTransaction = bench::seconds([&] {
        platform::db::Transaction transaction(db);
        insertEach();
        transaction.commit();
    });
    std::printf("local file %d single-row inserts, rollback journal: one commit each %.3f s (baseline), "
                "in one transaction %.3f s, ratio %.3f\n",
                inserts, alone, inTransaction, inTransaction / alone);

    db.execute(QStringLiteral("delete from tblBench"));
    db.execute(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                              "INSERT INTO tblBench (Number, Name, Notes) SELECT x, 'name ' || x, "
                              "'a note of some length for row ' || x FROM n")
                   .arg(rows));
    measureOpen("LocalFile", db, rows);
}

void benchMariaDb(int rows)
{
    const QString server = qEnvironmentVariable("VELODRIX_TEST_MYSQL");
    if (server.isEmpty()) {
        std::printf("MariaDB: skipped (VELODRIX_TEST_MYSQL is not set; scripts/bench.sh starts a server)\n");
        return;
    }
    const QString name = QStringLiteral("velodrix_b") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    Connection admin;
    admin.open(server);
    admin.execute(QStringLiteral("CREATE DATABASE ") + name);
    {
        Connection db;
        db.open(server + QStringLiteral("Database=") + name + u';');
        db.execute(QStringLiteral("CREATE TABLE tblBench (Id BIGINT AUTO_INCREMENT PRIMARY KEY, Number INTEGER, "
                                  "Name CHAR(50), Notes LONGTEXT) AUTO_INCREMENT = 1000"));
        db.execute(QStringLiteral("INSERT INTO tblBench (Number, Name, Notes) SELECT seq, concat('name ', seq), "
                                  "concat('a note of some length for row ', seq) FROM seq_1_to_%1")
                       .arg(rows));
        measureOpen("MariaDb", db, rows);
    }
    admin.execute(QStringLiteral("DROP DATABASE ") + name);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    benchLocalFile(rows);
    benchMariaDb(rows);
    return 0;
}
