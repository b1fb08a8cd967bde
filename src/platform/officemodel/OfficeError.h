#pragma once

#include "util/NumberedError.h"

#include <QString>

#include <stdexcept>

namespace platform::officemodel {

// A member of an Office object that failed: the object does not have it, the
// named entry does not exist, or the object was deleted. Handlers that go on
// after a failing step catch it there.
class OfficeError : public NumberedError {
public:
    // The classic run-time error numbers the object models give.
    static constexpr int kInvalidCall = 5;
    static constexpr int kObjectNotSet = 91;
    static constexpr int kNoSuchMember = 438;
    static constexpr int kObjectGone = -2147221163;

    using NumberedError::NumberedError;
};

}  // namespace platform::officemodel
