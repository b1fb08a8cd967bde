/*
 * Binds one QVariant per call as an ODBC input parameter. The value is copied into a new slot of
 * the deque, and the driver is pointed at that slot's buffers and length indicator. Nulls, byte
 * arrays and booleans are bound in their own C types, and everything else goes as UTF-16 text
 * produced by parameterText. The driver reads those buffers only at execution, so the object must
 * outlive the statement's run.
 */
#include "platform/db/odbc/BoundParameters.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>

namespace platform::db::odbc {

QString parameterText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    // Seventeen significant digits let a double round-trip: 0.1 is sent as 0.10000000000000001.
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QUuid: return value.toUuid().toString(QUuid::WithBraces).toUpper();
    default: return value.toString();
    }
}

void BoundParameters::bind(const OdbcHandle& statement, SQLUSMALLINT number, const QVariant& value, SQLSMALLINT textSqlType)
{
    // A slot is added before the value is inspected, so each call adds exactly one, nulls
    // included.
    auto& slot = m_slots.emplace_back();
    if (isNull(value)) {
        slot.indicator = SQL_NULL_DATA;
        // A null needs no buffer; the SQL_NULL_DATA indicator alone tells the driver.
        statement.check(SQLBindParameter(statement.get(), number, SQL_PARAM_INPUT, SQL_C_WCHAR, textSqlType, 1, 0,
                                         nullptr, 0, &slot.indicator));
        return;
    }
    if (value.typeId() == QMetaType::QByteArray) {
        slot.bytes = value.toByteArray();
        slot.indicator = slot.bytes.size();
        // The column size is at least 1 even for an empty array, whose indicator of 0 sends zero
        // bytes.
        statement.check(SQLBindParameter(statement.get(), number, SQL_PARAM_INPUT, SQL_C_BINARY,
                                         SQL_LONGVARBINARY, std::max<SQLULEN>(1, slot.bytes.size()), 0,
                                         slot.bytes.data(), slot.indicator, &slot.indicator));
        return;
    }
    if (value.typeId() == QMetaType::Bool) {
        // A text "1" is not a bit to MySQL's BIT columns.
        slot.bit = value.toBool() ? 1 : 0;
        slot.indicator = 0;
        statement.check(SQLBindParameter(statement.get(), number, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 1, 0,
                                         &slot.bit, 0, &slot.indicator));
        return;
    }
    slot.text = parameterText(value);
    // The indicator counts bytes while the column size counts characters: with a two-byte
    // SQLWCHAR, "abc" gives size 3 and indicator 6.
    slot.indicator = static_cast<SQLLEN>(slot.text.size() * sizeof(SQLWCHAR));
    statement.check(SQLBindParameter(statement.get(), number, SQL_PARAM_INPUT, SQL_C_WCHAR, textSqlType,
                                     std::max<SQLULEN>(1, slot.text.size()), 0, wide(slot.text), slot.indicator,
                                     &slot.indicator));
}

}  // namespace platform::db::odbc
