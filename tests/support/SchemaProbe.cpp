/*
 * Reads the schema and contents of a database through the engine's own catalogue, with SQLite
 * tables for the local file and information_schema for MariaDB. Names are lower-cased and lists
 * are sorted, so two databases can be compared as lists of lines whatever their letter case or
 * catalogue order. normalisedType, columnShapes and indexShapes bring both engines' declarations
 * to one spelling, and dump() joins them with every row into one comparable snapshot.
 */
#include "support/SchemaProbe.h"

#include "data/General.h"
#include "data/modData.h"

namespace testsupport {
namespace {

// Lower-cases and sorts the first column of every row of `query`.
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
    // Only entries whose TABLE_TYPE is "TABLE" are kept, so anything else the schema list reports
    // is dropped.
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
    // The false condition returns no rows but still reports the fields. The names stay in the
    // engine's column order, unsorted.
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
    // statistics has one row per indexed column, so DISTINCT gives each index once. PRIMARY is
    // left out, as the primary key is not a named index.
    return firstColumn(db, "select distinct index_name from information_schema.statistics "
                           "where table_schema = database() and index_name <> 'PRIMARY'");
}

long rowCount(platform::db::Connection& db, const QString& query)
{
    platform::db::Recordset rows = db.openRecordset(query);
    return rows.recordCount();
}

}  // namespace testsupport

#include <QRegularExpression>

namespace testsupport {

QString normalisedType(const QString& declared)
{
    // Example: "int(11)" becomes "INT(11)", then the pattern turns it into "INT", and the mapping
    // below gives "INTEGER". "varchar(255)" stays "VARCHAR(255)". Spaces are removed first, so
    // "int (11)" gives the same result.
    QString type = declared.toUpper().remove(u' ');
    static const QRegularExpression wholeNumber(QStringLiteral("^(BIGINT|INT|BIT|SMALLINT|TINYINT)\\(\\d+\\)$"));
    type.replace(wholeNumber, QStringLiteral("\\1"));
    if (type == u"COUNTER" || type == u"INT")
        return QStringLiteral("INTEGER");
    if (type == u"TINYTEXT" || type == u"MEDIUMTEXT")
        return QStringLiteral("TEXT");
    if (type == u"MEMOTEXT")  // a local file's memo column, kept as text
        return QStringLiteral("MEMO");
    return type;
}

QStringList columnShapes(platform::db::Connection& db, const QString& table)
{
    const bool access = General::fncIsAccess(&db);
    // Each row holds the column name in field 0 and the declared type in field 1, whichever engine
    // answers.
    platform::db::Recordset rows = db.openRecordset(
        access ? "select name, type from pragma_table_info('" + table + "')"
               : "select column_name, column_type from information_schema.columns where table_schema = database() "
                 "and table_name = '" + table + "'");
    QStringList shapes;
    for (; !rows.eof(); rows.moveNext())
        shapes << rows.field(0).value().toString().toLower() + u' ' + normalisedType(rows.field(1).value().toString());
    // Each line starts with the column name, so sorting orders the columns by name.
    shapes.sort();
    return shapes;
}

QStringList indexShapes(platform::db::Connection& db)
{
    QStringList shapes;
    if (General::fncIsAccess(&db)) {
        platform::db::Recordset indexes =
            db.openRecordset("select name, tbl_name from sqlite_master where type = 'index' and name not like 'sqlite%'");
        for (; !indexes.eof(); indexes.moveNext()) {
            const QString name = indexes.field(0).value().toString();
            platform::db::Recordset columns =
                db.openRecordset("select name from pragma_index_info('" + name + "') order by seqno");
            QStringList names;
            for (; !columns.eof(); columns.moveNext())
                names << columns.field(0).value().toString().toLower();
            shapes << name.toLower() + " on " + indexes.field(1).value().toString().toLower() + " (" +
                          names.join(", ") + ")";
        }
    } else {
        platform::db::Recordset rows = db.openRecordset(
            "select index_name, table_name, column_name, sub_part from information_schema.statistics "
            "where table_schema = database() and index_name <> 'PRIMARY' order by table_name, index_name, seq_in_index");
        QString current;
        QStringList names;
        // Emits the index collected so far. It does nothing while `current` is still empty, so the
        // first row produces no empty entry.
        auto flush = [&] {
            if (!current.isEmpty())
                shapes << current + " (" + names.join(", ") + ")";
            names.clear();
        };
        for (; !rows.eof(); rows.moveNext()) {
            const QString head = rows.field(0).value().toString().toLower() + " on " +
                                 rows.field(1).value().toString().toLower();
            if (head != current) {
                flush();
                current = head;
            }
            const QVariant prefix = rows.field(3).value();
            names << rows.field(2).value().toString().toLower() +
                         (platform::db::isNull(prefix) ? QString() : "/" + prefix.toString());
        }
        // The last index has no following head change to flush it.
        flush();
    }
    shapes.sort();
    return shapes;
}

QString textOf(const QVariant& value)
{
    return platform::db::isNull(value) ? QStringLiteral("NULL") : value.toString();
}

// Lists the index shapes first, then each table in sorted order as its shape line followed by its
// rows. Fields are sorted inside a row and rows are sorted inside a table, so neither column order
// nor row order changes the dump.
QStringList dump(platform::db::Connection& db)
{
    static const QRegularExpression guid(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QStringList lines = indexShapes(db);
    for (const QString& table : tableNames(db)) {
        // What velodrix-db records of its own runs (times, users) differs from run to run.
        if (table.startsWith("sqlite_") || table == "velodrix_db_history")
            continue;
        lines << "table " + table + ": " + columnShapes(db, table).join(", ");
        platform::db::Recordset rows = db.openRecordset("select * from " + table);
        QStringList values;
        for (; !rows.eof(); rows.moveNext()) {
            QStringList fields;
            for (int i = 0; i < rows.fieldCount(); ++i) {
                const QString text = textOf(rows.field(i).value());
                // Each field reads "name=value". A value in the upper-case braced GUID form
                // becomes {GUID}, and NULL comes from textOf.
                fields << rows.field(i).name().toLower() + "=" + (guid.match(text).hasMatch() ? "{GUID}" : text);
            }
            fields.sort();
            values << table + ": " + fields.join('|');
        }
        values.sort();
        lines << values;
    }
    return lines;
}

}  // namespace testsupport
