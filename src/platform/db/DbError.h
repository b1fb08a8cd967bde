#pragma once

#include <QString>

#include <stdexcept>

namespace platform::db {

// Error numbers that callers test for.
namespace errors {
inline constexpr long kProviderFailure = -2147467259;  // 0x80004005: anything a driver or database reports
inline constexpr long kRowNotFound = -2147217864;      // 0x80040E38: the row to update or delete has gone
inline constexpr long kBofOrEof = 3021;                // no current record
inline constexpr long kItemNotFound = 3265;            // no field of that name or position
inline constexpr long kObjectClosed = 3704;            // operation on a closed object
inline constexpr long kObjectInvalid = 3420;           // the object behind it is no longer there
}  // namespace errors

// A failure of the database layer, with the number, text and (where the
// driver gives one) SQLSTATE that the classic access layer reported.
class DbError : public std::runtime_error {
public:
    DbError(long number, const QString& description, const QString& sqlState = {})
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description),
          m_sqlState(sqlState)
    {
    }

    long number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& sqlState() const { return m_sqlState; }

private:
    long m_number;
    QString m_description;
    QString m_sqlState;
};

}  // namespace platform::db
