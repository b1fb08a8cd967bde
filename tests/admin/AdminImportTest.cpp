// velodrix-db import: the same database is never imported into itself, a
// filled target is never doubled by default, the versions must agree, and the
// exit status and the JSON tell what was stored.
#include "admin/AdminRun.h"
#include "import/ImportTableList.h"
#include "platform/db/Connection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sqlite3.h>

using testsupport::AdminDatabase;
using testsupport::Engine;
using testsupport::runAdmin;

namespace {

// Adds up the row counts of every table in the import list. Tests compare this total before and
// after an import to see whether rows were added.
long long totalRows(platform::db::Connection& db)
{
    long long total = 0;
    for (const auto& entry : kImportTables)
        total += db.session()->run("select count(*) from " + QString::fromUtf16(entry.table)).rows[0][0].toLongLong();
    return total;
}

// A local file at the newest version holding the default rows.
QString newestCopy(const QTemporaryDir& folder, const QString& name)
{
    // EXPECT rather than ASSERT is used here because a helper that returns a value cannot use
    // ASSERT. A failed create is still recorded, and the path is returned anyway.
    const QString path = folder.filePath(name);
    EXPECT_EQ(runAdmin({"create", path}).status, 0);
    return path;
}

TEST(AdminImport, RefusesTheSameFileUnderAnyOfItsNames)
{
    QTemporaryDir folder;
    const QString path = newestCopy(folder, "x.mdb");
    ASSERT_TRUE(QFile::link(path, folder.filePath("link.mdb")));
    // The working directory moves to the folder so relative names resolve there, and it is
    // restored once the loop ends.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    const auto before = testsupport::fileChecksum(path);
    // The three pairs are two relative spellings, a relative and an absolute path, and a link and
    // its target.
    for (const QStringList& names : {QStringList{"x.mdb", "./x.mdb"}, QStringList{"x.mdb", path},
                                     QStringList{"link.mdb", "x.mdb"}}) {
        // --append gets past the filled-target refusal, so status 2 here must come from the
        // same-database check.
        const auto run = runAdmin({"import", "--from", names[0], "--to", names[1], "--append"});
        EXPECT_EQ(run.status, 2) << names.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("the same database")) << run.err.toStdString();
    }
    QDir::setCurrent(previous);
    EXPECT_EQ(testsupport::fileChecksum(path), before);
}

TEST(AdminImport, AFilledTargetNeedsSkipExistingOrAppend)
{
    QTemporaryDir folder;
    const QString source = newestCopy(folder, "source.mdb");
    const QString target = newestCopy(folder, "target.mdb");
    platform::db::Connection db;
    // A separate connection to the target counts its rows across the three imports.
    db.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + target);
    const long long rows = totalRows(db);

    // With neither --skip-existing nor --append, a target that already holds rows is refused with
    // 2 and left unchanged.
    const auto refused = runAdmin({"import", "--from", source, "--to", target});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains("--skip-existing")) << refused.err.toStdString();
    EXPECT_EQ(totalRows(db), rows);

    const auto skipped = runAdmin({"import", "--from", source, "--to", target, "--skip-existing", "--json"});
    EXPECT_EQ(skipped.status, 0) << skipped.err.toStdString();
    EXPECT_EQ(totalRows(db), rows);
    const QJsonArray tables = QJsonDocument::fromJson(skipped.out.toUtf8()).object()["tables"].toArray();
    // The JSON lists all 16 tables, tblSettings first. With --skip-existing it copies none of its
    // rows and counts them as present.
    ASSERT_EQ(tables.size(), 16);
    const QJsonObject settings = tables[0].toObject();
    EXPECT_EQ(settings["table"].toString(), "tblSettings");
    EXPECT_EQ(settings["copied"].toInteger(), 0);
    EXPECT_GT(settings["present"].toInteger(), 0);
    EXPECT_EQ(settings["failed"].toInteger(), 0);
    EXPECT_TRUE(settings["error"].isNull());

    const auto appended = runAdmin({"import", "--from", source, "--to", target, "--append"});
    EXPECT_EQ(appended.status, 0) << appended.err.toStdString();
    EXPECT_GT(totalRows(db), rows);
}

TEST(AdminImport, RefusesDatabasesAtDifferentVersionsNamingBoth)
{
    QTemporaryDir folder;
    const QString target = newestCopy(folder, "target.mdb");
    // The default data is at 1.0.8 and the new target at 1.1.8. The error must name both versions
    // and point to the upgrade command.
    const auto run = runAdmin({"import", "--from", VELODRIX_DEFAULT_DATA, "--to", target, "--skip-existing"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("1.0.8") && run.err.contains("1.1.8") && run.err.contains("velodrix-db upgrade"))
        << run.err.toStdString();
}

// Rows the target refuses: a line each (twenty at the most per table), the
// count in the JSON, and exit status 1.
TEST(AdminImport, RefusedRowsAreNamedAndFailTheRun)
{
    QTemporaryDir folder;
    const QString source = newestCopy(folder, "source.mdb");
    const QString target = folder.filePath("target.mdb");
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(source).constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "PRAGMA ignore_check_constraints = ON; BEGIN;", nullptr, nullptr, nullptr);
        // The 25 rows are split by parity. Even i, 13 rows, get DocId 100+i. Odd i, 12 rows, get
        // 5000000000+i, which is beyond the range of a 32-bit integer. This gives the 13 copied
        // and 12 failed expected below.
        for (int i = 0; i < 25; ++i)
            sqlite3_exec(raw, QString("INSERT INTO tblDocument (DocId, Description) VALUES (%1, 'doc')")
                                  .arg(i % 2 ? QString::number(5000000000LL + i) : QString::number(100 + i))
                                  .toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    ASSERT_EQ(runAdmin({"create", target}).status, 0);

    const auto run = runAdmin({"import", "--from", source, "--to", target, "--skip-existing", "--json"});
    EXPECT_EQ(run.status, 1);
    // Each refused row gets its own error line naming its DocId. The prefix "DocId=5000000"
    // matches all 12.
    EXPECT_EQ(run.err.count("tblDocument (DocId=5000000"), 12) << run.err.toStdString();
    const QJsonArray tables = QJsonDocument::fromJson(run.out.toUtf8()).object()["tables"].toArray();
    // tblDocument is the fourth table in the import order.
    const QJsonObject documents = tables[3].toObject();
    EXPECT_EQ(documents["table"].toString(), "tblDocument");
    EXPECT_EQ(documents["copied"].toInteger(), 13);
    EXPECT_EQ(documents["failed"].toInteger(), 12);
}

TEST(AdminImport, ShowsTwentyRefusedRowsOfATableAndCountsTheRest)
{
    QTemporaryDir folder;
    const QString source = newestCopy(folder, "source.mdb");
    const QString target = newestCopy(folder, "target.mdb");
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(source).constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "PRAGMA ignore_check_constraints = ON; BEGIN;", nullptr, nullptr, nullptr);
        // All 30 rows get a large DocId, so every one is refused.
        for (int i = 0; i < 30; ++i)
            sqlite3_exec(raw, QString("INSERT INTO tblDocument (DocId) VALUES (%1)").arg(5000000000LL + i)
                                  .toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    const auto run = runAdmin({"import", "--from", source, "--to", target, "--skip-existing"});
    EXPECT_EQ(run.status, 1);
    // Twenty refused rows are named, and the remaining 30 - 20 = 10 are summed up in one line.
    EXPECT_EQ(run.err.count("tblDocument (DocId="), 20);
    EXPECT_TRUE(run.err.contains("tblDocument: ... and 10 more")) << run.err.toStdString();
    // The per-table summary on the output stream reports 0 copied, 0 present and 30 failed.
    EXPECT_TRUE(run.out.contains("tblDocument, 0 gekopieerd, 0 al aanwezig, 30 mislukt."));
}

// A current source into an empty server database: the schema is made at the
// source's version, so that every column has its place and every row arrives.
TEST(AdminImport, ANewestSourceArrivesWholeInAnEmptyServerDatabase)
{
    VELODRIX_REQUIRE_MARIADB();
    QTemporaryDir folder;
    const QString source = newestCopy(folder, "source.mdb");
    platform::db::Connection sourceDb;
    sourceDb.open("driver={Microsoft Access Driver (*.mdb)};DBQ=" + source);
    AdminDatabase target(Engine::MariaDb, AdminDatabase::Start::Empty);

    // No skip option is given, since the empty server target holds no rows to clash with.
    const auto run = runAdmin(QStringList{"import", "--from", source} + QStringList{"--to-odbc", target.arguments()[1]});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("mislukt")) << run.out.toStdString();
    for (const auto& entry : kImportTables) {
        const QString table = QString::fromUtf16(entry.table);
        const long long rows = sourceDb.session()->run("select count(*) from " + table).rows[0][0].toLongLong();
        EXPECT_EQ(target.count(table), rows) << table.toStdString();
    }
    // Equal counts of rows with a TreeItemGuid show that the column exists in the schema made at
    // the source's version and that its values arrived.
    const QString withGuid = "select count(*) from tblTreeItem where TreeItemGuid is not null";
    EXPECT_EQ(target.connection().session()->run(withGuid).rows[0][0].toLongLong(),
              sourceDb.session()->run(withGuid).rows[0][0].toLongLong());
    EXPECT_GT(target.count("tblTreeItem"), 0);
}

}  // namespace
