// velodrix-db upgrading a local file, killed (SIGKILL) at sampled points
// among the file syncs of its run, as a power cut would stop it; another
// program then writes a setting, and a rerun must end where an undisturbed
// upgrade followed by the same write ends. Every step, and the conversion of
// the old settings table, is one transaction on a local file.
#include "admin/AdminRun.h"

#include "platform/db/BoundStatement.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "settings/clsSettings.h"
#include "support/AccessBaseFile.h"
#include "support/CreatedDatabase.h"
#include "support/KillAtSync.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"
#include "support/UpgradeRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <set>

using namespace testsupport;
namespace db = platform::db;

namespace {

const QString kAccess = QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=");

// Version "0": the oldest layout, its settings table keyed by Key, with a few
// hundred settings.
void makeVersionZero(db::Connection& connection)
{
    createAccessBaseTables(connection, true);
    fillAccessBaseRows(connection, {40, 3});
    const auto insert = db::prepareStatement(connection, "INSERT INTO tblSettings (Section, \"Key\", \"Value\") VALUES (?, ?, ?)");
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= 300; ++i)
        rows.push_back({QString("Section %1").arg(i % 9), QString("Key %1").arg(i), QString("Value %1").arg(i)});
    db::Transaction transaction(connection);
    insert->executeRows(rows);
    transaction.commit();
}

// Version 1.0.8 as the schema creation makes it, with documents and checklist rows.
void makeCreatedAt108(db::Connection& connection)
{
    createAt108(connection, false);
    db::Transaction transaction(connection);
    for (int i = 1; i <= 200; ++i)
        connection.execute(QString("insert into tblDocument (Description, DocId) values ('Document %1', %1)").arg(i));
    for (int i = 1; i <= 20; ++i)
        connection.execute(
            QString("insert into tblCheckListRefFields (TabRefId, FieldDescription) values (%1, 'Check %1')").arg(i));
    transaction.commit();
}

// Another program reads and then writes a setting.
void writeSetting(const QString& path)
{
    db::Connection connection;
    connection.open(kAccess + path);
    clsSettings settings;
    settings.setDbConnection(&connection);
    QString value;
    EXPECT_FALSE(settings.GetSetting("Storage", "NewPath", value));
    EXPECT_TRUE(settings.SetSetting("Storage", "NewPath", "/srv/new"));
}

// What the file holds; the settings rows without their numbers (the written
// setting may come before or after the version row).
QStringList contents(const QString& path)
{
    static const QRegularExpression settingNumber("^(tblsettings: id=)\\d+");
    db::Connection connection;
    connection.open(kAccess + path);
    QStringList lines = dump(connection);
    for (QString& line : lines)
        line.replace(settingNumber, "\\1#");
    lines.sort();
    return lines;
}

QStringList upgradeArguments(const QString& path)
{
    return {"upgrade", "--no-backup", path};
}

struct Sweep {
    const char* name;
    void (*make)(db::Connection&);
    bool writesBetween;
    int points;
};

class UpgradeKilledAtSyncs : public ::testing::TestWithParam<Sweep> {};

TEST_P(UpgradeKilledAtSyncs, ARerunEndsAsAnUndisturbedRun)
{
    if (!KillAtSync::available())
        GTEST_SKIP() << "strace is not installed";
    const Sweep& sweep = GetParam();
    QTemporaryDir folder;
    const QString start = folder.filePath("start.mdb");
    {
        TestDatabase base(Engine::LocalFile);
        {
            db::Connection connection;
            connection.open(base.connectionString());
            sweep.make(connection);
        }
        ASSERT_TRUE(QFile::copy(base.path(), start));
    }

    const QString undisturbed = folder.filePath("undisturbed.mdb");
    ASSERT_TRUE(QFile::copy(start, undisturbed));
    const KillAtSync::Syncs syncs = KillAtSync::countSyncs(adminProgramPath(), upgradeArguments(undisturbed));
    ASSERT_EQ(syncs.status, 0);
    ASSERT_GT(syncs.count, 10);
    if (sweep.writesBetween)
        writeSetting(undisturbed);
    const QStringList expected = contents(undisturbed);

    // Spread over the run, and the first syncs, where the settings table is converted.
    std::set<int> points{1, 2, 3};
    for (const int point : KillAtSync::samplePoints(syncs.count, sweep.points))
        points.insert(point);
    for (const int point : points) {
        SCOPED_TRACE("killed at " + syncs.call.toStdString() + " " + std::to_string(point) + " of " +
                     std::to_string(syncs.count));
        const QString target = folder.filePath(QString("killed-%1.mdb").arg(point));
        ASSERT_TRUE(QFile::copy(start, target));
        EXPECT_TRUE(KillAtSync::runKilledAt(adminProgramPath(), upgradeArguments(target), syncs.call, point));
        if (sweep.writesBetween)
            writeSetting(target);
        const AdminResult rerun = runAdmin(upgradeArguments(target));
        EXPECT_EQ(rerun.status, 0) << rerun.err.toStdString();
        {
            db::Connection connection;
            connection.open(kAccess + target);
            EXPECT_EQ(storedVersion(connection), "1.1.8");
            EXPECT_EQ(rowCount(connection, "PRAGMA integrity_check"), 1);
        }
        EXPECT_EQ(contents(target), expected);
        QFile::remove(target);
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, UpgradeKilledAtSyncs,
                         ::testing::Values(Sweep{"FromVersionZero", makeVersionZero, true, 8},
                                           Sweep{"From108WithData", makeCreatedAt108, false, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
