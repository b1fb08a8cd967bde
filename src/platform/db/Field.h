#pragma once

#include <QString>
#include <QVariant>

namespace platform::db {

class Recordset;

// One field of the current row of a record set. It is a view: it reads and
// writes through the record set, which must outlive it.
class Field {
public:
    Field(Recordset& recordset, int index) : m_recordset(&recordset), m_index(index) {}

    QString name() const;
    int type() const;  // ado:: type code
    QVariant value() const;
    void setValue(const QVariant& value);

private:
    Recordset* m_recordset;
    int m_index;
};

}  // namespace platform::db
