/*
 * Checks where the default-data database VelodrixDb.mdb is looked for. The program folder is
 * chosen whenever the file is there, and the installed folder only when the file is there alone.
 * With the file in neither place, the program folder is still returned. A second test checks that
 * the installed folder is an absolute path ending in share/velodrix.
 */
#include "data/DefaultDataLocation.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

struct LocationCase {
    const char* name;
    bool besideProgram;
    bool inInstalledFolder;
    bool expectInstalledFolder;
};

class DefaultDataLocationTest : public testing::TestWithParam<LocationCase> {};

// Creates an empty file, because only its existence is looked at. The ASSERT in this void helper
// ends only the helper, not the calling test.
void placeDefaultData(const QString& folder)
{
    QFile file(folder + QStringLiteral("/VelodrixDb.mdb"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST_P(DefaultDataLocationTest, ProgramFolderFirstThenInstalledFolder)
{
    const LocationCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Both folders sit under one temporary root, which QTemporaryDir removes when the test ends.
    const QString program = root.filePath(QStringLiteral("bin"));
    const QString installed = root.filePath(QStringLiteral("share/velodrix"));
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(installed));
    if (c.besideProgram)
        placeDefaultData(program);
    if (c.inInstalledFolder)
        placeDefaultData(installed);

    EXPECT_EQ(DefaultDataLocation::folder(program, installed), c.expectInstalledFolder ? installed : program);
}

// The two booleans say where the file is placed. The third says whether the installed folder is
// the expected answer; when it is false, the program folder is.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultDataLocationTest,
                         testing::Values(LocationCase{"BesideProgramOnly", true, false, false},
                                         LocationCase{"InBothPlaces", true, true, false},
                                         LocationCase{"InstalledOnly", false, true, true},
                                         LocationCase{"Nowhere", false, false, false}),
                         [](const testing::TestParamInfo<LocationCase>& info) { return info.param.name; });

TEST(DefaultDataLocation, InstalledFolderIsAbsoluteAndNamedAfterTheApplication)
{
    const QString folder = DefaultDataLocation::installedFolder();
    EXPECT_TRUE(QDir::isAbsolutePath(folder)) << folder.toStdString();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/share/velodrix"))) << folder.toStdString();
}

}  // namespace
