#pragma once

#include "platform/db/ResultTable.h"
#include "platform/db/odbc/OdbcHandle.h"

#include <QByteArray>
#include <QVariant>

#include <deque>

namespace platform::db::odbc {

// A value that travels as text: numbers with all their digits, moments in
// the form every server reads.
QString parameterText(const QVariant& value);

// Parameter buffers of one execution, one value each, which must stay in
// place until the statement has run.
class BoundParameters {
public:
    void bind(const OdbcHandle& statement, SQLUSMALLINT number, const QVariant& value, SQLSMALLINT textSqlType);

private:
    struct Slot {
        QString text;
        QByteArray bytes;
        SQLCHAR bit = 0;
        SQLLEN indicator = 0;
    };
    std::deque<Slot> m_slots;  // a deque keeps every slot at its address
};

}  // namespace platform::db::odbc
