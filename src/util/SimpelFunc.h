#pragma once

#include <QString>

// Small text routines shared by the command line, key lists and file names.
// Token routines count in 16-bit integers; texts past that range are refused
// with std::length_error instead of wrapping round.
namespace SimpelFunc {

inline constexpr int kMaxTokenTextLength = 32767;

short fncTokenCount(const QString& text, const QString& separator = QStringLiteral(","));
QString fncGetToken(const QString& text, short n, const QString& separator = QStringLiteral(","));
void fncStripNull(QString& text);
QString fncEncodeFileName(const QString& text);

}  // namespace SimpelFunc
