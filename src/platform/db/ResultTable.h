#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace platform::db {

// A value that tells null from empty: null is an invalid QVariant, an empty
// text is a valid QVariant holding "".
inline bool isNull(const QVariant& value) { return !value.isValid(); }

// A whole number that fits 64 signed bits whatever its C++ type (unsigned
// 64-bit numbers are left to each backend: they may not fit).
inline bool holdsSmallWholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

struct ColumnInfo {
    QString name;
    int type = 0;        // ado:: type code
    QString baseTable;   // empty when the column is not a plain table column
    QString baseColumn;
};

// What a backend hands back for one statement: the whole result, read at once.
struct ResultTable {
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<QVariant>> rows;
    long long rowsAffected = -1;
};

struct ProcedureParameter {
    QString name;
    int type = 0;  // ado:: type code
    int size = 0;
    QVariant value;
};

}  // namespace platform::db
