#pragma once

#include "support/SnapshotDifference.h"
#include "util/Blanks.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <vector>

// One table of texts that come from outside and try to change what they pass
// through: quoting, escapes, separators, line ends, control characters,
// lengths past the columns, characters outside ASCII and outside the BMP, and
// pieces of SQL. Every road that takes outside text runs the whole table.
namespace hostile {

using testsupport::Difference;
using testsupport::difference;

struct HostileText {
    const char* name;
    QString text;
};

inline const std::vector<HostileText>& hostileTexts()
{
    static const std::vector<HostileText> table{
        {"Apostrophe", QStringLiteral("O'Brien")},
        {"DoubledApostrophe", QStringLiteral("it''s")},
        {"ApostrophesAtBothEnds", QStringLiteral("'quoted'")},
        {"Backslash", QStringLiteral("a\\b")},
        {"TrailingBackslash", QStringLiteral("folder\\")},
        {"BackslashApostrophe", QStringLiteral("x\\'y\\\\'z")},
        {"WindowsFolder", QStringLiteral("C:\\Data\\")},
        {"DoubleQuotes", QStringLiteral("say \"hi\"")},
        {"Semicolon", QStringLiteral("a;b")},
        {"OpeningBrace", QStringLiteral("{a")},
        {"ClosingBrace", QStringLiteral("a}")},
        {"DoubledClosingBrace", QStringLiteral("a}}b")},
        {"Bar", QStringLiteral("a|b")},
        {"EqualsSign", QStringLiteral("a=b")},
        {"CarriageReturn", QStringLiteral("a\rb")},
        {"LineFeed", QStringLiteral("a\nb")},
        {"CrLf", QStringLiteral("a\r\nb")},
        {"Tab", QStringLiteral("a\tb")},
        {"ControlCharacters", QStringLiteral("a\x01" "b\x1b" "c\x7f" "d")},
        {"Nul", QString::fromUtf16(u"a\0b", 3)},
        {"TenThousandCharacters", QStringLiteral("0123456789").repeated(1000)},
        {"NonAscii", QStringLiteral("\u00e9 \u00df \u00dc \u65e5\u672c\u8a9e")},
        {"Emoji", QString::fromUtf16(u"smile \U0001F600")},
        {"SqlDropTable", QStringLiteral("'; DROP TABLE tblSettings; --")},
        {"SqlOrTrue", QStringLiteral("' OR '1'='1")},
        {"SqlBackslashDelete", QStringLiteral("\\'; delete from tblSettings; #")},
        {"CommentEnd", QStringLiteral("*/")},
        {"Percent", QStringLiteral("100%")},
        {"Underscore", QStringLiteral("a_b")},
        {"NumberLike", QStringLiteral("007")},
        {"LeadingAndTrailingBlanks", QStringLiteral("  padded  ")},
        {"OuterTabAndLineFeed", QStringLiteral("\tvalue\n")},
    };
    return table;
}

inline bool hasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

inline bool hasNul(const QString& text)
{
    return text.contains(QChar(u'\0'));
}

// Longer than the 255-character text columns of the settings, translation
// and most other tables.
inline bool exceedsTextColumn(const QString& text)
{
    return text.size() > 255;
}

// What one road did with the table, recorded with the test's result (the
// XML report shows it): texts stored and read back, texts refused, and texts
// left out because the road cannot carry them at all.
struct Outcomes {
    int stored = 0;
    int refused = 0;
    int leftOut = 0;
    ~Outcomes()
    {
        ::testing::Test::RecordProperty("stored", stored);
        ::testing::Test::RecordProperty("refused", refused);
        ::testing::Test::RecordProperty("leftOut", leftOut);
    }
};

}  // namespace hostile
