#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The tables, columns, keys and indexes of the application database, with the
// schema version in which each came. Schema creation builds its statements
// from this table; the upgrade steps and the tests check against it.
namespace schema {

enum class Dialect { Access, SqlServer, MySql };

enum class ColumnType {
    Key,        // the primary key, numbered by the engine
    Long,       // a whole number
    Integer,    // a whole number that Access also declares INTEGER (upload link tables)
    KeyCopy,    // a copy of the row's own key
    Text,       // fixed text: CHAR(width); Access TEXT(accessWidth)
    Memo,       // long text
    Bit,        // yes/no
    AddedText,  // text added by an upgrade step: Access TEXT(n), SQL Server CHAR(n), MySQL TEXT
};

struct ColumnDef {
    QString name;
    ColumnType type;
    int width = 0;
    int accessWidth = 0;
    QString since = QStringLiteral("1.0.8");  // on SQL Server and MySQL
    bool binderOnly = false;
};

struct IndexDef {
    QString name;
    QString table;
    // The column list as the creating statement writes it, blanks included.
    QString columnsText;
    QString since;
    bool binderOnly = false;
    QString droppedIn;  // empty when the index stays

    QStringList columns() const;  // trimmed column names
};

struct TableDef {
    QString name;
    QString sqlServerConstraint;
    QString since;  // "1.0.8" for the tables that creation makes
    std::vector<ColumnDef> columns;

    const ColumnDef& key() const { return columns.front(); }
};

const std::vector<TableDef>& tables();
const std::vector<IndexDef>& indexes();
const TableDef* findTable(const QString& name);  // without regard to case

// The type as the statement that creates the column writes it.
QString typeWord(const ColumnDef& column, Dialect dialect);

// What a database has at `version`: the tables, the columns of a table and
// the indexes (binder marks apply only when `binder` is false).
std::vector<const TableDef*> tablesAt(const QString& version);
std::vector<const ColumnDef*> columnsAt(const TableDef& table, const QString& version, bool binder = true);
std::vector<const IndexDef*> indexesAt(const QString& version, bool binder = true);

}  // namespace schema
