/*
 * Turns a value in its stored form into the QVariant the layer works with, looking at the column's
 * ado:: type only for whole numbers and texts, and tells whether a stored text survives that turn
 * byte for byte.
 */
#include "platform/db/StoredValue.h"

#include "platform/db/AdoType.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace platform::db {

QVariant toVariant(const StoredValue& value, int adoType)
{
    switch (value.kind) {
    case StoredValue::Kind::Null:
        return {};
    case StoredValue::Kind::Integer:
        if (adoType == ado::kBoolean)
            return value.integer != 0;
        // Only values that fit 32 bits become int; 3000000000 in an integer column stays a
        // qlonglong.
        if ((adoType == ado::kInteger || adoType == ado::kSmallInt) && value.integer >= INT32_MIN &&
            value.integer <= INT32_MAX)
            return static_cast<int>(value.integer);
        return static_cast<qlonglong>(value.integer);
    case StoredValue::Kind::Real:
        return value.real;
    case StoredValue::Kind::Blob:
        return QByteArray(value.bytes.data(), static_cast<qsizetype>(value.bytes.size()));
    case StoredValue::Kind::Text:
        break;
    }
    const QString text = QString::fromUtf8(value.bytes.data(), static_cast<qsizetype>(value.bytes.size()));
    // A date column's text that does not parse as ISO stays plain text.
    if (adoType == ado::kDbTimeStamp) {
        QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
        if (moment.isValid())
            return moment;
    }
    return text;
}

bool readsBackUnchanged(std::string_view utf8)
{
    const QByteArrayView bytes(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return !bytes.startsWith("\xEF\xBB\xBF") && bytes.isValidUtf8();
}

}  // namespace platform::db
