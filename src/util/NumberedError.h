#pragma once

#include <QString>

#include <stdexcept>

// A failure that carries the number and the text the classic runtime gave it,
// so that a caller can show "description (number)" or test the number.
class NumberedError : public std::runtime_error {
public:
    NumberedError(long number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
    {
    }

    long number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    long m_number;
    QString m_description;
};
