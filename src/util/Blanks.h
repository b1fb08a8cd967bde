#pragma once

#include <QString>

// Removes leading and trailing blanks (spaces only, as the classic Trim did:
// tabs and line ends are part of the value).
inline QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}
