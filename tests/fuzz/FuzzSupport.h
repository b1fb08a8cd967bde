#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken rule ends the run: libFuzzer keeps the input as crash-*.
#define FUZZ_REQUIRE(condition, what)                                                          \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "rule broken: %s (%s:%d)\n", what, __FILE__, __LINE__);       \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

namespace fuzz {

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input's fields, separated by NUL bytes, each read as UTF-8.
inline QStringList fieldsOf(const std::uint8_t* data, std::size_t size)
{
    QStringList fields;
    for (const QByteArray& field : bytesOf(data, size).split('\0'))
        fields << QString::fromUtf8(field);
    return fields;
}

// The plain rule of splitting at a separator: left to right, each occurrence
// ends a piece and is skipped as a whole; a text without one is one piece.
inline QStringList referenceSplit(const QString& text, const QString& separator)
{
    QStringList pieces;
    QString piece;
    const QStringView view(text);
    for (qsizetype i = 0; i < text.size();) {
        if (view.mid(i).startsWith(separator)) {
            pieces << piece;
            piece.clear();
            i += separator.size();
        } else {
            piece += text.at(i);
            ++i;
        }
    }
    pieces << piece;
    return pieces;
}

}  // namespace fuzz
