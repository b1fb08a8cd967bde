/*
 * Reads and writes one column of the record set's current row, by index.
 */
#include "platform/db/Field.h"

#include "platform/db/Recordset.h"

namespace platform::db {

QString Field::name() const
{
    return m_recordset->column(m_index).name;
}

int Field::type() const
{
    return m_recordset->column(m_index).type;
}

QVariant Field::value() const
{
    return m_recordset->currentRow().values.at(m_index);
}

void Field::setValue(const QVariant& value)
{
    auto& row = m_recordset->currentRow();
    // The first change since the row was read saves the values as read, which locate matches
    // against and cancelChanges restores.
    if (row.original.empty())
        row.original = row.values;
    row.values.at(m_index) = value;
    row.changed.at(m_index) = true;
}

}  // namespace platform::db
