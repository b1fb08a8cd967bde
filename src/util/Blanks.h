#pragma once

#include <QString>

#include <string_view>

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

// The same for the UTF-8 bytes of a text: a blank is one byte there.
inline std::string_view trimBlanks(std::string_view utf8)
{
    const auto begin = utf8.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return utf8.substr(0, 0);
    return utf8.substr(begin, utf8.find_last_not_of(' ') - begin + 1);
}
