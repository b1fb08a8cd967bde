/*
 * Helpers shared by the import tests: they create the Access tables from modDataBase's statements,
 * read a table back as sorted text rows, and count its rows.
 */
#include "import/ImportFixtures.h"

#include "platform/db/Recordset.h"
#include "schema/SchemaCatalogue.h"
#include "schema/SchemaVersion.h"
#include "schema/modDataBase.h"

#include <QDateTime>

namespace importtest {

void createAccessTables(platform::db::Connection& db, const QStringList& leaveOut)
{
    for (const QString& statement : modDataBase::accessTableStatements(leaveOut))
        db.execute(statement);
}

QStringList rowTexts(platform::db::Connection& db, const QString& table)
{
    QStringList rows;
    platform::db::Recordset rs = db.openRecordset(QStringLiteral("select * from ") + table);
    for (; !rs.eof(); rs.moveNext()) {
        QStringList values;
        for (int i = 1; i < rs.fieldCount(); ++i) {
            const QVariant value = rs.field(i).value();
            // An invalid QVariant is taken as a null column.
            if (!value.isValid())
                values << QStringLiteral("<null>");
            else if (value.typeId() == QMetaType::Bool)
                values << (value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            else if (value.typeId() == QMetaType::QDateTime)
                values << value.toDateTime().toString(Qt::ISODate);
            else
                values << value.toString();
        }
        rows << values.join(u'|');
    }
    // Sorted, so the comparison does not depend on the order in which rows come back.
    rows.sort();
    return rows;
}

long countRows(platform::db::Connection& db, const QString& table)
{
    platform::db::Recordset rs = db.openRecordset(QStringLiteral("select count(*) from ") + table);
    // The count is read as int and widened to long.
    return rs.field(0).value().toInt();
}

}  // namespace importtest
