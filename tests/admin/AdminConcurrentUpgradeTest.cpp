// Two velodrix-db upgrade processes started together on one database: each
// step runs once (the seeded translation rows are not doubled).
#include "admin/AdminRun.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using testsupport::AdminDatabase;
using testsupport::Engine;

namespace {

class AdminConcurrentUpgrade : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::MariaDb)
            VELODRIX_REQUIRE_MARIADB();
    }
};

TEST_P(AdminConcurrentUpgrade, TwoRunsTakeEachStepOnce)
{
    AdminDatabase db(GetParam(), AdminDatabase::Start::DefaultData);
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 2; ++i) {
        auto run = std::make_unique<QProcess>();
        run->setProgram(testsupport::adminProgramPath());
        run->setArguments(QStringList{"upgrade", "--json", "--wait", "120"} + db.arguments());
        runs.push_back(std::move(run));
    }
    for (auto& run : runs)
        run->start();
    QStringList stepsTaken;
    int backups = 0;
    for (auto& run : runs) {
        ASSERT_TRUE(run->waitForFinished(300000));
        const QString err = QString::fromUtf8(run->readAllStandardError());
        EXPECT_EQ(run->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run->exitCode(), 0) << err.toStdString();
        const QJsonObject result = QJsonDocument::fromJson(run->readAllStandardOutput()).object();
        EXPECT_EQ(result["to"].toString(), "1.1.8");
        for (const auto& version : result["steps"].toArray())
            stepsTaken << version.toString();
        backups += result["backup"].isString() ? 1 : 0;
        EXPECT_FALSE(err.contains(db.odbcPassword().isEmpty() ? QString("\x01") : db.odbcPassword()));
    }
    EXPECT_EQ(stepsTaken, (QStringList{"1.0.9", "1.1.0", "1.1.1", "1.1.2", "1.1.3", "1.1.4", "1.1.5", "1.1.6",
                                       "1.1.7", "1.1.8"}));
    EXPECT_EQ(db.count("tblTranslations"), 590);
    // Only the run that upgraded took a copy.
    EXPECT_EQ(backups, GetParam() == Engine::LocalFile ? 1 : 0);
}

INSTANTIATE_ON_ENGINES(AdminConcurrentUpgrade);

}  // namespace
