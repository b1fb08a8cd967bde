// A run that waited for the local file's write lock goes on from the version
// the other run wrote, so no step runs twice.
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "schema/clsUpdateDb.h"
#include "support/SchemaProbe.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(UpgradeOnLocalFile, GoesOnFromTheVersionAnotherRunWrote)
{
    platform::ui::ScriptedUserInterface scripted;
    const platform::ui::ScopedUserInterface installed(scripted);
    QTemporaryDir folder;
    const QString path = folder.filePath("Velodrix.mdb");
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, path));
    const QString connection = "driver={Microsoft Access Driver (*.mdb)};DBQ=" + path;

    platform::db::Connection db;
    db.open(connection);
    platform::db::Connection other;
    other.open(connection);

    clsUpdateDb engine;
    engine.setDbConnection(&db);
    QStringList written;
    engine.setVersionWritten([&](const QString& version) {
        written << version;
        // Another run takes the steps up to 1.1.7 between this run's steps.
        if (version == "1.0.9")
            other.execute("update tblSettings set [Value] = '1.1.7' where Section = 'Build' and SKey = 'DbVersion'");
    });
    engine.fncUpdateDb();

    EXPECT_EQ(written, (QStringList{"1.0.9", "1.1.8"}));
    EXPECT_EQ(testsupport::rowCount(db, "select * from tblTranslations"), 449) << "the 1.1.0 seed rows ran";
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();
}

TEST(UpgradeEngine, ShowsItsVersionChain)
{
    const auto chain = clsUpdateDb::versionChain();
    ASSERT_EQ(chain.size(), 18u);
    EXPECT_EQ(chain.front().stored, "0");
    EXPECT_EQ(chain.back().reports, "1.1.8");
    for (std::size_t i = 1; i < chain.size(); ++i)
        EXPECT_EQ(chain[i].stored, chain[i - 1].reports);
}

}  // namespace
