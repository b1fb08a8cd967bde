#pragma once

// Data type codes of fields, numbered as the classic access layer numbered them;
// the system's code chooses how to write a value by these numbers.
namespace platform::db::ado {

inline constexpr int kEmpty = 0;
inline constexpr int kSmallInt = 2;
inline constexpr int kInteger = 3;
inline constexpr int kSingle = 4;
inline constexpr int kDouble = 5;
inline constexpr int kCurrency = 6;
inline constexpr int kDate = 7;
inline constexpr int kBoolean = 11;
inline constexpr int kDecimal = 14;
inline constexpr int kTinyInt = 16;
inline constexpr int kUnsignedTinyInt = 17;
inline constexpr int kBigInt = 20;
inline constexpr int kGuid = 72;
inline constexpr int kBinary = 128;
inline constexpr int kChar = 129;
inline constexpr int kWChar = 130;
inline constexpr int kNumeric = 131;
inline constexpr int kDbDate = 133;
inline constexpr int kDbTime = 134;
inline constexpr int kDbTimeStamp = 135;
inline constexpr int kVarChar = 200;
inline constexpr int kLongVarChar = 201;
inline constexpr int kVarWChar = 202;
inline constexpr int kLongVarWChar = 203;
inline constexpr int kVarBinary = 204;
inline constexpr int kLongVarBinary = 205;

// The numeric types, currency among them: written as numbers, a blank one as 0.
inline constexpr bool isNumberType(int type)
{
    switch (type) {
    case kSmallInt: case kInteger: case kSingle: case kDouble: case kCurrency: case kDecimal: case kTinyInt:
    case kUnsignedTinyInt: case 18: case 19: case kBigInt: case 21: case kNumeric: case 139:
        return true;
    default:
        return false;
    }
}

// The text types: written as quoted texts, an empty one as NULL.
inline constexpr bool isTextType(int type)
{
    return type == kChar || type == kWChar || (type >= kVarChar && type <= kLongVarWChar);
}

}  // namespace platform::db::ado
