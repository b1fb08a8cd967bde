#pragma once

#include <QVariant>

#include <cstdint>
#include <string_view>
#include <variant>

namespace platform::db {

// A value as a database file keeps it, before it is made a QVariant: one of
// the engine's storage classes, a text as its UTF-8 bytes. Copying rows from
// one file to another in this form costs no conversion and no allocation per
// value. The bytes belong to whoever read the value (see StoredRows).
struct StoredValue {
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string_view bytes;  // Text and Blob
};

// The value as the system reads a column of this ado:: type: a yes/no column's
// number as a boolean, a whole number kept whole at any size, a date column's
// ISO text as a moment, everything else as it is stored.
QVariant toVariant(const StoredValue& value, int adoType);

// Whether a text's bytes, made a QString by toVariant, give the same bytes
// back: not when they are not UTF-8 or begin with a byte-order mark.
bool readsBackUnchanged(std::string_view utf8);

// A value to bind: as stored, or as a QVariant where a conversion made
// something else of it.
using BindValue = std::variant<StoredValue, QVariant>;

}  // namespace platform::db
