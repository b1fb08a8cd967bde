// An import killed at any of its file syncs, then run again with
// --skip-existing, ends where an undisturbed import ends: every row once,
// nothing half-written.
#include "admin/AdminRun.h"
#include "import/ImportFixtures.h"
#include "import/ImportTableList.h"
#include "platform/db/Connection.h"
#include "support/KillAtSync.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using testsupport::KillAtSync;
using testsupport::runAdmin;

namespace {

// The Access driver string that platform::db::Connection opens for a local file; the source, the
// empty target and every copied target are opened this way.
QString connectionString(const QString& path)
{
    return "driver={Microsoft Access Driver (*.mdb)};DBQ=" + path;
}

// Every table of the import, row by row, so that two databases compare.
QStringList contents(const QString& path)
{
    // Rows come table by table in kImportTables order, each prefixed with its table name so equal
    // rows in two tables stay apart; comparing two such lists with == also needs
    // importtest::rowTexts to list rows in the same order each time.
    platform::db::Connection db;
    db.open(connectionString(path));
    QStringList all;
    for (const auto& entry : kImportTables) {
        const QString table = QString::fromUtf16(entry.table);
        for (const QString& row : importtest::rowTexts(db, table))
            all << table + ": " + row;
    }
    return all;
}

// The bool parameter decides only whether the first, killed import passes --skip-existing; the
// rerun always passes it.
class ImportCrashSweep : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // KillAtSync works through strace, so without it no sync can be counted or interrupted.
        if (!KillAtSync::available())
            GTEST_SKIP() << "strace is not installed";
        source = folder.filePath("source.mdb");
        ASSERT_EQ(runAdmin({"create", source}).status, 0);
        platform::db::Connection db;
        db.open(connectionString(source));
        db.execute("BEGIN");
        // 12000 documents in one transaction: DocId 1000 to 12999, and DocGuid ends in i padded to
        // 12 digits, so i = 7 gives {00000000-0000-0000-0000-000000000007}.
        for (int i = 0; i < 12000; ++i)
            db.execute(QString("INSERT INTO tblDocument (DocId, Description, DocGuid) VALUES (%1, 'Brief %1', "
                               "'{00000000-0000-0000-0000-%2}')")
                           .arg(1000 + i)
                           .arg(i, 12, 10, QChar('0')));
        db.execute("COMMIT");
        // A target made at the same version and emptied, its version row aside.
        emptyTarget = folder.filePath("empty.mdb");
        ASSERT_EQ(runAdmin({"create", emptyTarget}).status, 0);
        platform::db::Connection target;
        target.open(connectionString(emptyTarget));
        // Every import table is emptied except the Build/DbVersion row of tblSettings, so the
        // import meets a target at the same version with no rows.
        for (const auto& entry : kImportTables)
            target.execute(QString("DELETE FROM %1").arg(QString::fromUtf16(entry.table)) +
                           (entry.table == std::u16string_view(u"tblSettings")
                                ? " WHERE NOT (Section = 'Build' AND SKey = 'DbVersion')"
                                : ""));
    }

    QString freshTarget(const QString& name)
    {
        const QString path = folder.filePath(name);
        // QFile::copy does not overwrite, so the copy from an earlier sweep point is removed
        // first.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(emptyTarget, path));
        return path;
    }

    QStringList importArguments(const QString& target) const
    {
        QStringList arguments{"import", "--from", source, "--to", target};
        if (GetParam())
            arguments << "--skip-existing";
        return arguments;
    }

    QTemporaryDir folder;
    QString source;
    QString emptyTarget;
};

TEST_P(ImportCrashSweep, AKilledImportRunAgainEqualsAnUndisturbedOne)
{
    const QString reference = freshTarget("reference.mdb");
    // An undisturbed import into the reference counts its sync calls; that count sets the range of
    // kill points.
    const auto syncs = KillAtSync::countSyncs(testsupport::adminProgramPath(), importArguments(reference));
    ASSERT_EQ(syncs.status, 0);
    ASSERT_GT(syncs.count, 4);
    const QStringList expected = contents(reference);
    // More than the 12000 documents, as the other tables' rows are also listed.
    ASSERT_GT(expected.size(), 12000);

    // At most 8 sync indexes are taken out of the counted ones; each gets its own target copied
    // from the empty one.
    for (const int n : KillAtSync::samplePoints(syncs.count, 8)) {
        SCOPED_TRACE("killed at " + syncs.call.toStdString() + " " + std::to_string(n) + " of " +
                     std::to_string(syncs.count));
        const QString target = freshTarget("killed.mdb");
        EXPECT_TRUE(KillAtSync::runKilledAt(testsupport::adminProgramPath(), importArguments(target), syncs.call, n));
        // The rerun keeps rows the killed run already stored and adds the rest, which is what lets
        // the result equal the reference.
        const auto rerun = runAdmin({"import", "--from", source, "--to", target, "--skip-existing"});
        ASSERT_EQ(rerun.status, 0) << rerun.err.toStdString();
        // EXPECT_TRUE on == keeps a mismatch from printing two lists of over 12000 rows.
        EXPECT_TRUE(contents(target) == expected);
    }
}

INSTANTIATE_TEST_SUITE_P(SkipExisting, ImportCrashSweep, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Test names end in WithSkipExisting or Plain.
                             return std::string(info.param ? "WithSkipExisting" : "Plain");
                         });

}  // namespace
