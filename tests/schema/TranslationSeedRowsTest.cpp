#include "schema/TranslationSeedRows.h"

#include <gtest/gtest.h>

using namespace schema;

TEST(TranslationSeedRows, EveryStepHasItsRows)
{
    EXPECT_EQ(seedRows(QStringLiteral("1.0.9")).size(), 449);
    EXPECT_EQ(seedRows(QStringLiteral("1.1.0")).size(), 83);
    EXPECT_EQ(seedRows(QStringLiteral("1.1.1")).size(), 37);
    EXPECT_EQ(seedRows(QStringLiteral("1.1.3")).size(), 15);
    EXPECT_EQ(seedRows(QStringLiteral("1.1.4")).size(), 6);
}
