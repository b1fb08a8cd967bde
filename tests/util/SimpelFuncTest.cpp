/*
 * Unit tests of SimpelFunc's token helpers, NUL stripping and file-name encoding, and of
 * modCreateGuid. The token tests are parameterised: each case gives the expected token count and
 * the n-th token.
 */
#include "util/SimpelFunc.h"
#include "util/modCreateGuid.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace SimpelFunc;

namespace {

// count is the expected fncTokenCount, and token is the expected fncGetToken result for index n,
// counted from 1.
struct TokenCase {
    QString text;
    QString separator;
    short count;
    short n;
    QString token;
};

class TokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTest, CountsAndPicksTokens)
{
    const TokenCase& c = GetParam();
    EXPECT_EQ(fncTokenCount(c.text, c.separator), c.count);
    EXPECT_EQ(fncGetToken(c.text, c.n, c.separator), c.token);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TokenTest,
    ::testing::Values(TokenCase{"", "|", 1, 1, ""}, TokenCase{"", "|", 1, 2, ""},
                      TokenCase{"a=b=c", "=", 3, 2, "b"}, TokenCase{"a=b=c", "=", 3, 3, "c"},
                      TokenCase{"x, y", ", ", 2, 1, "x"}, TokenCase{"x, y", ", ", 2, 2, "y"},
                      TokenCase{"a||b", "|", 3, 2, ""}, TokenCase{"a||b", "|", 3, 3, "b"},
                      TokenCase{"a|b|", "|", 3, 3, ""}, TokenCase{"a|b", "|", 2, 5, ""},
                      TokenCase{"plain", "|", 1, 1, "plain"}, TokenCase{"a,b", ",", 2, 1, "a"},
                      // overlapping separators are counted once each, without overlap
                      TokenCase{"a:::b", "::", 2, 2, ":b"}));

TEST(TokenLimits, RefusesTextsPastTheSixteenBitRange)
{
    // One character past kMaxTokenTextLength is refused, while exactly kMaxTokenTextLength is
    // accepted below.
    const QString tooLong(kMaxTokenTextLength + 1, u'|');
    EXPECT_THROW(fncTokenCount(tooLong, "|"), std::length_error);
    EXPECT_THROW(fncGetToken(tooLong, 1, "|"), std::length_error);
    EXPECT_EQ(fncTokenCount(QString(kMaxTokenTextLength, u'a'), "|"), 1);
}

// Found by the reference rules of tests/fuzz/fuzz_command_line: a text of the longest length made only
// of separators has one token more than a short counts; it wrapped to -32768.
TEST(TokenLimits, RefusesMoreTokensThanTheSixteenBitRange)
{
    // kMaxTokenTextLength tabs make kMaxTokenTextLength+1 empty tokens.
    const QString separatorsOnly(kMaxTokenTextLength, u'\t');
    EXPECT_THROW(fncTokenCount(separatorsOnly, "\t"), std::length_error);
    EXPECT_THROW(fncGetToken(separatorsOnly, 1, "\t"), std::length_error);
    // With one tab fewer, the token count equals kMaxTokenTextLength, which is still accepted.
    EXPECT_EQ(fncTokenCount(separatorsOnly.chopped(1), "\t"), kMaxTokenTextLength);
}

TEST(StripNull, CutsBeforeTheFirstNul)
{
    QString text = QStringLiteral("abc");
    text += QChar(u'\0');
    text += QStringLiteral("def");
    fncStripNull(text);
    EXPECT_EQ(text, "abc");

    QString clean = QStringLiteral("abc");
    fncStripNull(clean);
    EXPECT_EQ(clean, "abc");
}

TEST(EncodeFileName, ReplacesEveryForbiddenCharacterByItsNumber)
{
    EXPECT_EQ(fncEncodeFileName("a:b?c"), "a_2_b_4_c");
    // The nine forbidden characters become _0_ through _8_ in the order written here.
    EXPECT_EQ(fncEncodeFileName(R"(\/:*?"<>|)"), "_0__1__2__3__4__5__6__7__8_");
    // Underscores and digits already in a name are left untouched.
    EXPECT_EQ(fncEncodeFileName("keep_1_as.is"), "keep_1_as.is");
}

TEST(CreateGuid, GivesUpperCaseRegistryForm)
{
    QString first;
    QString second;
    ASSERT_EQ(modCreateGuid::fncCreateGuid(first), 0);
    ASSERT_EQ(modCreateGuid::fncCreateGuid(second), 0);
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    // 38 characters are 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(first.size(), 38);
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    // Two successive calls must not give the same GUID.
    EXPECT_NE(first, second);
}

}  // namespace
