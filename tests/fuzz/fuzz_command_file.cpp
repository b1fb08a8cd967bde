// The command-file writer: no value adds a line. A value (or key, or command)
// with a line break is refused and changes nothing; every other value stands
// on its own line, exactly as given.
// Input: NUL-separated fields: the command, then key/value pairs. A key that
// begins with "@" adds a Tab-separated list under the rest of the key ("@#":
// numbered keys).
#include "FuzzSupport.h"

#include "office/CommandFile.h"
#include "util/Blanks.h"

#include <optional>

namespace {

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

void requireRefused(const office::CommandFileError& error)
{
    FUZZ_REQUIRE(error.number() == office::CommandFileError::kInvalidValue, "a line break refused with a wrong number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList fields = fuzz::fieldsOf(data, size);
    std::optional<office::CommandFile> file;
    try {
        file.emplace(fields.at(0));
        FUZZ_REQUIRE(!hasLineBreak(fields.at(0)), "a command with a line break was taken");
    } catch (const office::CommandFileError& error) {
        FUZZ_REQUIRE(hasLineBreak(fields.at(0)), "a plain command was refused");
        requireRefused(error);
        return 0;
    }

    std::vector<office::CommandFile::Line> expected;
    for (qsizetype i = 1; i + 1 < fields.size(); i += 2) {
        const QString& key = fields.at(i);
        const QString& value = fields.at(i + 1);
        const auto before = file->lines();
        try {
            if (key.startsWith(u'@')) {
                const bool numbered = key.startsWith(QStringLiteral("@#"));
                const QString listKey = key.mid(numbered ? 2 : 1);
                file->addList(listKey, value, numbered);
                if (!trimBlanks(value).isEmpty()) {
                    FUZZ_REQUIRE(!hasLineBreak(listKey) && !hasLineBreak(value), "a list with a line break was taken");
                    const QStringList elements = fuzz::referenceSplit(value, QStringLiteral("\t"));
                    for (qsizetype n = 0; n < elements.size(); ++n)
                        expected.emplace_back(numbered ? listKey + QString::number(n + 1) : listKey, elements.at(n));
                }
            } else {
                file->add(key, value);
                FUZZ_REQUIRE(!hasLineBreak(key) && !hasLineBreak(value), "a value with a line break was taken");
                expected.emplace_back(key, value);
            }
        } catch (const office::CommandFileError& error) {
            requireRefused(error);
            FUZZ_REQUIRE(hasLineBreak(key) || hasLineBreak(value), "a value without a line break was refused");
            FUZZ_REQUIRE(file->lines() == before, "a refused value changed the command");
        }
        FUZZ_REQUIRE(file->lines() == expected, "the lines differ from what was added");
    }

    // The file: exactly one CR LF-ended line per line of the command, and no
    // other line break anywhere.
    const QByteArray bytes = file->bytes();
    FUZZ_REQUIRE(bytes.endsWith("\r\n"), "the file does not end in CR LF");
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    FUZZ_REQUIRE(lines.size() == qsizetype(expected.size()) + 1, "a value added or dropped a line");
    FUZZ_REQUIRE(lines.at(0) == (QStringLiteral("Command=") + fields.at(0)).toLocal8Bit() + (lines.size() > 1 ? "\r" : ""),
                 "the command line differs");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const bool last = i + 1 == expected.size();
        const QByteArray line = (expected[i].first + u'=' + expected[i].second).toLocal8Bit() + (last ? "" : "\r");
        FUZZ_REQUIRE(lines.at(qsizetype(i) + 1) == line, "a line differs from its key and value");
    }
    FUZZ_REQUIRE(bytes.count('\r') == qsizetype(expected.size()) + 1, "a stray carriage return");
    return 0;
}
