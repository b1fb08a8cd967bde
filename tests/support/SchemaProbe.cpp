#include "support/SchemaProbe.h"

#include "data/General.h"
#include "data/modData.h"

namespace testsupport {
namespace {

QStringList firstColumn(platform::db::Connection& db, const QString& query)
{
    platform::db::Recordset rows = db.openRecordset(query);
    QStringList values;
    for (; !rows.eof(); rows.moveNext())
        values << rows.field(0).value().toString().toLower();
    values.sort();
    return values;
}

}  // namespace

QStringList tableNames(platform::db::Connection& db)
{
    platform::db::Recordset list = db.openSchemaTables();
    QStringList names;
    for (; !list.eof(); list.moveNext())
        if (list.field("TABLE_TYPE").value().toString() == "TABLE")
            names << list.field("TABLE_NAME").value().toString().toLower();
    names.sort();
    return names;
}

QStringList columnNames(platform::db::Connection& db, const QString& table)
{
    platform::db::Recordset rows = db.openRecordset("select * from " + table + " where 1 = 0");
    QStringList names;
    for (int i = 0; i < rows.fieldCount(); ++i)
        names << rows.field(i).name().toLower();
    return names;
}

QStringList indexNames(platform::db::Connection& db)
{
    if (General::fncIsAccess(&db))
        return firstColumn(db, "select name from sqlite_master where type = 'index' and name not like 'sqlite%'");
    return firstColumn(db, "select distinct index_name from information_schema.statistics "
                           "where table_schema = database() and index_name <> 'PRIMARY'");
}

long rowCount(platform::db::Connection& db, const QString& query)
{
    platform::db::Recordset rows = db.openRecordset(query);
    return rows.recordCount();
}

}  // namespace testsupport
