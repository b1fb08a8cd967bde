/*
 * Splits text into separator-delimited tokens numbered from 1, cuts a text at its first NUL, and
 * replaces characters that file names cannot hold with numbered placeholders. fncGetToken calls
 * fncTokenCount first, so both token routines throw on an empty separator or an over-long text.
 */
#include "util/SimpelFunc.h"

#include <array>
#include <limits>
#include <stdexcept>

namespace SimpelFunc {
namespace {

void requireTokenRange(const QString& text, const QString& separator)
{
    if (separator.isEmpty())
        throw std::invalid_argument("token separator must not be empty");
    if (text.size() > kMaxTokenTextLength)
        throw std::length_error("text too long to split into tokens");
}

}  // namespace

short fncTokenCount(const QString& text, const QString& separator)
{
    requireTokenRange(text, separator);
    // An empty text, or one without a separator, is one token; each separator found adds one, so
    // "a,,b" counts three.
    int count = 1;
    for (qsizetype found = text.indexOf(separator); found >= 0;
         found = text.indexOf(separator, found + separator.size()))
        ++count;
    // A text within the length limit can still hold one token more than a short counts.
    if (count > std::numeric_limits<short>::max())
        throw std::length_error("too many tokens to count");
    return static_cast<short>(count);
}

QString fncGetToken(const QString& text, short n, const QString& separator)
{
    if (n < 1 || fncTokenCount(text, separator) < n)
        return {};
    qsizetype start = 0;
    for (short i = 1; i < n; ++i)
        start = text.indexOf(separator, start) + separator.size();
    const qsizetype end = text.indexOf(separator, start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

void fncStripNull(QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
}

QString fncEncodeFileName(const QString& text)
{
    // The position of a character in this list is the number in its replacement.
    static constexpr std::array<char16_t, 9> forbidden{u'\\', u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|'};
    QString encoded = text;
    for (std::size_t number = 0; number < forbidden.size(); ++number)
        encoded.replace(QChar(forbidden[number]), QStringLiteral("_%1_").arg(number));
    return encoded;
}

}  // namespace SimpelFunc
