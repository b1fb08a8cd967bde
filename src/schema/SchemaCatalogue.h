#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The tables, columns, keys and indexes of the application database, with the
// schema version in which each came. Schema creation builds its statements
// from this table; the upgrade steps and the tests check against it.
namespace schema {

enum class Dialect { Access, SqlServer, MySql };

// How a database came to its shape: created at 1.0.8 on SQL Server or MySQL
// and upgraded from there, or delivered as an Access file (version "0") and
// brought up by every step of the chain.
enum class Road { Created, AccessFile };

// The version of a delivered Access file before any step ran.
inline constexpr char16_t kAccessBaseVersion[] = u"0";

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
    bool binderOnly = false;                   // added only on a binder database, on every road
    // The Access history, where it differs from the table's: "0" for a column
    // of the delivered base file, else the step that adds it.
    QString accessSince{};
    bool accessBinderOnly = false;
    // Access name before step 1.0.6 replaced the column (Key, Order).
    QString formerName{};
    bool renameBinderOnly = false;
};

struct IndexDef {
    QString name;
    QString table;
    // The column list as the creating statement writes it, blanks included.
    QString columnsText;
    QString since;
    bool binderOnly = false;
    QString droppedIn{};  // empty when the index stays (the drop is binder only)
    // Access: the step that creates it when it differs from `since` (1.0.6 for
    // the indexes that creation makes at 1.0.8).
    QString accessSince{};
    bool accessBinderOnly = false;
    // MySQL indexes a TEXT column over this many leading characters (0: whole column).
    int mySqlPrefix = 0;

    QStringList columns() const;  // trimmed column names
};

struct TableDef {
    QString name;
    QString sqlServerConstraint;
    QString since;  // "1.0.8" for the tables that creation makes
    std::vector<ColumnDef> columns;
    // Access: "0" for a table of the delivered base file, else the step that creates it.
    QString accessSince{};
    bool accessBinderOnly = false;

    const ColumnDef& key() const { return columns.front(); }
};

const std::vector<TableDef>& tables();
const std::vector<IndexDef>& indexes();
const TableDef* findTable(const QString& name);  // without regard to case

// The type as the statement that creates the column writes it.
QString typeWord(const ColumnDef& column, Dialect dialect);

// What a database has at `version`: the tables, the columns of a table and
// the indexes (binder marks apply only when `binder` is false).
std::vector<const TableDef*> tablesAt(const QString& version, bool binder = true, Road road = Road::Created);
std::vector<const ColumnDef*> columnsAt(const TableDef& table, const QString& version, bool binder = true,
                                        Road road = Road::Created);
std::vector<const IndexDef*> indexesAt(const QString& version, bool binder = true, Road road = Road::Created);

// The name a column has at `version` (an Access file keeps Key and Order until 1.0.6).
QString nameAt(const ColumnDef& column, const QString& version, bool binder, Road road);
// The version in which a table, column or index came on a road.
QString sinceOn(const TableDef& table, Road road);
QString sinceOn(const TableDef& table, const ColumnDef& column, Road road);
QString sinceOn(const IndexDef& index, Road road);
bool binderOnlyOn(const TableDef& table, Road road);
bool binderOnlyOn(const ColumnDef& column, Road road);
bool binderOnlyOn(const IndexDef& index, Road road);

}  // namespace schema
