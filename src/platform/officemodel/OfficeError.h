#pragma once

#include <QString>

#include <stdexcept>

namespace platform::officemodel {

// A member of an Office object that failed: the object does not have it, the
// named entry does not exist, or the object was deleted. Handlers that go on
// after a failing step catch it there.
class OfficeError : public std::runtime_error {
public:
    // The classic run-time error numbers the object models give.
    static constexpr int kInvalidCall = 5;
    static constexpr int kObjectNotSet = 91;
    static constexpr int kNoSuchMember = 438;
    static constexpr int kObjectGone = -2147221163;

    OfficeError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
    {
    }
    int number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

}  // namespace platform::officemodel
