/*
 * googletest calls a PrintTo overload when it prints a value in a failure message, and these
 * overloads print Qt values readably.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

// Readable failure messages for Qt values.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{\"" << list.join(QStringLiteral("\", \"")).toStdString() << "\"}";
}

// An invalid variant prints as "null", and any other as its type name and text, e.g. "int 5".
inline void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << (value.isValid() ? value.typeName() + std::string(" ") + value.toString().toStdString() : "null");
}
