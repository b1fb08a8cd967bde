/*
 * Converts values between the system's QVariants, the engine's stored forms and ado:: column types
 * for the local-file backend. Bound texts and blobs are passed without the engine taking a copy,
 * so every caller keeps their bytes alive through the step: bindValue parks them in `kept`, and
 * bindStoredValue relies on the caller's StoredValue. Reading goes through storedValue, which
 * readValue hands on to toVariant. Every failed bind is turned by engineError into a DbError
 * carrying the connection's latest engine message.
 */
#include "platform/db/localfile/SqliteValues.h"

#include "platform/db/AdoType.h"
#include "platform/db/localfile/AccessSql.h"

#include <QByteArray>
#include <QDateTime>
#include <QUuid>

#include <sqlite3.h>

#include <cstdint>

namespace platform::db::localfile {

QString text16(const void* text)
{
    // A null pointer, which the engine returns for instance as the base table of an expression
    // column, gives a null QString rather than an empty one.
    return text ? QString::fromUtf16(static_cast<const char16_t*>(text)) : QString();
}

DbError engineError(sqlite3* db)
{
    const QString message = text16(sqlite3_errmsg16(db));
    // Every engine failure gets the same provider-failure code; only the message varies, and it is
    // the raw engine text unless accessMessageOfCheck recognises it.
    return DbError(errors::kProviderFailure, accessMessageOfCheck(message).value_or(message));
}

void bindValue(sqlite3* db, sqlite3_stmt* statement, int index, const QVariant& value, BoundBytes& kept)
{
    int rc;
    // Null and small whole numbers are tested before the type switch, so any value
    // holdsSmallWholeNumber accepts goes in as a 64-bit integer whatever its QVariant type.
    if (isNull(value)) {
        rc = sqlite3_bind_null(statement, index);
    } else if (holdsSmallWholeNumber(value)) {
        rc = sqlite3_bind_int64(statement, index, value.toLongLong());
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            // Access stores True as -1.
            rc = sqlite3_bind_int64(statement, index, value.toBool() ? -1 : 0);
            break;
        case QMetaType::ULongLong:
            // Past the engine's 64 signed bits a number is kept as a real, never wrapped.
            if (value.toULongLong() > static_cast<qulonglong>(INT64_MAX))
                rc = sqlite3_bind_double(statement, index, value.toDouble());
            else
                rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            // The pointer is taken from the copy just placed in `kept`, not from a temporary, so
            // it stays valid until `kept` is cleared.
            const QByteArray& bytes = kept.emplace_back(value.toByteArray());
            rc = sqlite3_bind_blob64(statement, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                     SQLITE_STATIC);
            break;
        }
        default: {
            QString text;
            // Moments become text. Milliseconds and time zone are dropped, and a UUID is written
            // upper-case inside braces.
            if (value.typeId() == QMetaType::QDateTime)
                text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else if (value.typeId() == QMetaType::QDate)
                text = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            else if (value.typeId() == QMetaType::QTime)
                text = value.toTime().toString(QStringLiteral("HH:mm:ss"));
            else if (value.typeId() == QMetaType::QUuid)
                text = value.toUuid().toString(QUuid::WithBraces).toUpper();
            else if (value.typeId() == QMetaType::QString)
                text = *static_cast<const QString*>(value.constData());
            else
                text = value.toString();
            const QByteArray& utf8 = kept.emplace_back(text.toUtf8());
            rc = sqlite3_bind_text64(statement, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                     SQLITE_STATIC, SQLITE_UTF8);
        }
        }
    }
    // rc is set by exactly one bind call on every path above.
    if (rc != SQLITE_OK)
        throw engineError(db);
}

StoredValue storedValue(sqlite3_stmt* statement, int column)
{
    StoredValue value;
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
        value.kind = StoredValue::Kind::Integer;
        value.integer = sqlite3_column_int64(statement, column);
        break;
    case SQLITE_FLOAT:
        value.kind = StoredValue::Kind::Real;
        value.real = sqlite3_column_double(statement, column);
        break;
    case SQLITE_BLOB: {
        value.kind = StoredValue::Kind::Blob;
        // The pointer is fetched before the byte count, the order the engine asks for. A
        // zero-length blob may come back as a null pointer with size 0, which bindStoredValue
        // allows for.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        value.bytes = {data, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
        break;
    }
    // This branch takes SQLITE_TEXT, the only type left after NULL, INTEGER, FLOAT and BLOB.
    default: {
        // As the file keeps it (UTF-8): the engine's own conversion to UTF-16
        // costs more than the copy it saves.
        value.kind = StoredValue::Kind::Text;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        value.bytes = {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
    }
    }
    return value;
}

QVariant readValue(sqlite3_stmt* statement, int column, int adoType)
{
    return toVariant(storedValue(statement, column), adoType);
}

void bindStoredValue(sqlite3* db, sqlite3_stmt* statement, int index, const StoredValue& value)
{
    // An empty text or blob is bound as one, never as the null pointer the
    // engine would take for NULL.
    static const char kNothing = 0;
    const char* bytes = value.bytes.data() ? value.bytes.data() : &kNothing;
    // Starts as SQLITE_OK so that a kind outside the switch binds nothing and throws nothing.
    int rc = SQLITE_OK;
    switch (value.kind) {
    case StoredValue::Kind::Null:
        rc = sqlite3_bind_null(statement, index);
        break;
    case StoredValue::Kind::Integer:
        rc = sqlite3_bind_int64(statement, index, value.integer);
        break;
    case StoredValue::Kind::Real:
        rc = sqlite3_bind_double(statement, index, value.real);
        break;
    case StoredValue::Kind::Text:
        rc = sqlite3_bind_text64(statement, index, bytes, value.bytes.size(), SQLITE_STATIC, SQLITE_UTF8);
        break;
    case StoredValue::Kind::Blob:
        rc = sqlite3_bind_blob64(statement, index, bytes, value.bytes.size(), SQLITE_STATIC);
        break;
    }
    if (rc != SQLITE_OK)
        throw engineError(db);
}

ColumnInfo columnInfo(sqlite3_stmt* statement, int column)
{
    ColumnInfo info;
    info.name = text16(sqlite3_column_name16(statement, column));
    info.baseTable = text16(sqlite3_column_table_name16(statement, column));
    info.baseColumn = text16(sqlite3_column_origin_name16(statement, column));
    // An expression column has no declared type, so this passes an empty text to
    // adoTypeOfDeclaredType.
    info.type = adoTypeOfDeclaredType(text16(sqlite3_column_decltype16(statement, column)));
    return info;
}

int adoTypeOfValue(sqlite3_stmt* statement, int column)
{
    // Reads the current row's value, so it needs a stepped row. A NULL in that row falls to the
    // default and reads as text.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return ado::kInteger;
    case SQLITE_FLOAT:
        return ado::kDouble;
    case SQLITE_BLOB:
        return ado::kLongVarBinary;
    default:
        return ado::kVarWChar;
    }
}

}  // namespace platform::db::localfile
