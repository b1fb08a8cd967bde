// The command-line parser and the token routines under it, against the plain
// rules they follow (FuzzSupport.h: referenceSplit).
#include "FuzzSupport.h"

#include "startup/CommandLine.h"
#include "util/SimpelFunc.h"

#include <array>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

// fncTokenCount returns a short and fncGetToken takes its index as a short, so a split into more
// than 32767 pieces is out of their range; checkTokens and referenceParse both use this limit.
constexpr int kShortMax = std::numeric_limits<short>::max();

// Checks fncTokenCount and fncGetToken against referenceSplit for one separator. A
// std::length_error is expected exactly when the text is longer than kMaxTokenTextLength or splits
// into more pieces than a short holds. Otherwise the count must equal the number of pieces: "a||b"
// split at "|" gives three pieces, "a", "" and "b".
void checkTokens(const QString& text, const QString& separator)
{
    const QStringList pieces = fuzz::referenceSplit(text, separator);
    const bool tooLong = text.size() > SimpelFunc::kMaxTokenTextLength || pieces.size() > kShortMax;
    short count = 0;
    try {
        count = SimpelFunc::fncTokenCount(text, separator);
    } catch (const std::length_error&) {
        FUZZ_REQUIRE(tooLong, "fncTokenCount refused a text within its range");
        return;
    }
    FUZZ_REQUIRE(!tooLong, "fncTokenCount took a text past its range");
    FUZZ_REQUIRE(count == pieces.size(), "fncTokenCount differs from the number of pieces");

    // Every token of a short list; the ends and a sample of a long one.
    std::vector<int> positions{-1, 0, count + 1};
    // Up to 64 tokens, every index is checked. Above that, about 32 evenly spaced indices are
    // checked: for count 100 the step is 3, giving 1, 4, ..., 97, and count itself is pushed after
    // the loop so the last token is always checked.
    const int step = count <= 64 ? 1 : count / 32;
    for (int n = 1; n <= count; n += step)
        positions.push_back(n);
    positions.push_back(count);
    for (const int n : positions) {
        // When count is kShortMax, count + 1 would wrap in the cast to short, so that index is
        // skipped.
        if (n > kShortMax)
            continue;
        const QString token = SimpelFunc::fncGetToken(text, static_cast<short>(n), separator);
        // Indices outside 1..count (-1, 0 and count + 1) must give an empty string.
        const QString expected = n >= 1 && n <= count ? pieces.at(n - 1) : QString();
        FUZZ_REQUIRE(token == expected, "fncGetToken differs from the piece");
    }
}

// What the command line means by the rules of the README: options joined by
// "|", each "key=value" (the value ends at a further "="), keys without regard
// to case, "dbpath" and "database" fill the same option.
struct Expected {
    StartOptions options;
    std::optional<QString> unknownKey;
    bool tooLong = false;
};

// Applies the README rules independently of parseCommandLine. The length limit is tested on the
// "|" split before any key is read. Only the piece between the first and second "=" is the value,
// so "server=a=b" sets server to "a", and an option without "=" gets a null value. Later options
// overwrite single values, while register and unregister collect every value in order. The first
// unknown key stops the parse and is kept in its original case. An empty text is one empty option,
// whose empty key counts as unknown.
Expected referenceParse(const QString& text)
{
    Expected expected;
    const QStringList options = fuzz::referenceSplit(text, QStringLiteral("|"));
    if (text.size() > SimpelFunc::kMaxTokenTextLength || options.size() > kShortMax) {
        expected.tooLong = true;
        return expected;
    }
    for (const QString& option : options) {
        const QStringList parts = fuzz::referenceSplit(option, QStringLiteral("="));
        const QString& key = parts.at(0);
        const QString value = parts.size() > 1 ? parts.at(1) : QString();
        const QString lower = key.toLower();
        StartOptions& o = expected.options;
        if (lower == u"savepath")
            o.savePath = value;
        else if (lower == u"provider")
            o.provider = value;
        else if (lower == u"dbpath" || lower == u"database")
            o.dbPath = value;
        else if (lower == u"server")
            o.server = value;
        else if (lower == u"register")
            o.registerList << value;
        else if (lower == u"unregister")
            o.unregisterList << value;
        else {
            expected.unknownKey = key;
            return expected;
        }
    }
    return expected;
}

// parseCommandLine must give the same six options, or throw UnknownOptionError naming the same
// first unknown key, or throw std::length_error exactly when the reference finds the text too
// long. A too-long text that also has an unknown key expects the length error. Any other exception
// escapes and ends the run.
void checkCommandLine(const QString& text)
{
    const Expected expected = referenceParse(text);
    try {
        const StartOptions o = parseCommandLine(text);
        FUZZ_REQUIRE(!expected.tooLong, "a command line past the range was taken");
        FUZZ_REQUIRE(!expected.unknownKey, "an unknown key was taken");
        const StartOptions& e = expected.options;
        FUZZ_REQUIRE(o.savePath == e.savePath && o.provider == e.provider && o.dbPath == e.dbPath &&
                         o.server == e.server && o.registerList == e.registerList &&
                         o.unregisterList == e.unregisterList,
                     "parseCommandLine differs from the rules");
    } catch (const UnknownOptionError& error) {
        FUZZ_REQUIRE(expected.unknownKey && *expected.unknownKey == error.key(),
                     "UnknownOptionError for a different key");
    } catch (const std::length_error&) {
        FUZZ_REQUIRE(expected.tooLong, "a command line within the range was refused");
    }
}

}  // namespace

// The separators include multi-character ones, where overlap matters: "|||" split at "||" gives ""
// and "|".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    checkCommandLine(text);
    for (const QString& separator : {QStringLiteral("|"), QStringLiteral("="), QStringLiteral(","),
                                     QStringLiteral("\t"), QStringLiteral("||"), QStringLiteral(", ")})
        checkTokens(text, separator);
    return 0;
}
