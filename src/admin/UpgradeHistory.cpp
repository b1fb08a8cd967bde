/*
 * Keeps a per-database log of command runs in one table. ensureTable creates the table, with
 * column types chosen for the dialect, when no table of that name exists. record inserts one row
 * through bound parameters, and read returns every row in key order. Recorder fills in the fields
 * that all rows of one run share, so that add supplies only each step's own.
 */
#include "admin/UpgradeHistory.h"

#include "platform/db/Connection.h"
#include "platform/db/Session.h"

#include "platform/db/Recordset.h"

#include <QSysInfo>
#include <QUuid>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

namespace admin::history {
namespace {

struct Column {
    const char* name;
    // The column's type in the words of each engine.
    const char* access;
    const char* mySql;
    const char* sqlServer;
};

// This order fixes the column order of CREATE TABLE, INSERT and SELECT alike. record and read bind
// and read Entry's fields by position against it, so a column added here needs a matching place in
// both.
const Column kColumns[] = {
    {"Id", "COUNTER PRIMARY KEY", "INT AUTO_INCREMENT PRIMARY KEY", "INT IDENTITY(1,1) PRIMARY KEY"},
    {"RunId", "TEXT(38)", "VARCHAR(38)", "NVARCHAR(38)"},
    {"Command", "TEXT(20)", "VARCHAR(20)", "NVARCHAR(20)"},
    {"FromVersion", "TEXT(20)", "VARCHAR(20)", "NVARCHAR(20)"},
    {"ToVersion", "TEXT(20)", "VARCHAR(20)", "NVARCHAR(20)"},
    {"StartedAt", "TEXT(30)", "VARCHAR(30)", "NVARCHAR(30)"},
    {"DurationMs", "LONG", "INT", "INT"},
    {"UserName", "TEXT(64)", "VARCHAR(64)", "NVARCHAR(64)"},
    {"HostName", "TEXT(255)", "VARCHAR(255)", "NVARCHAR(255)"},
    {"ProgramVersion", "TEXT(20)", "VARCHAR(20)", "NVARCHAR(20)"},
    {"Outcome", "TEXT(20)", "VARCHAR(20)", "NVARCHAR(20)"},
    {"Detail", "MEMO", "TEXT", "NVARCHAR(MAX)"},
};

// The columns after the key, in the order the rows are written.
constexpr int kFirstValue = 1;

QString timeText(const QDateTime& time)
{
    // Stored as ISO text in UTC with milliseconds, which read parses back with the same format.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

}  // namespace

QStringList columns()
{
    QStringList names;
    for (const Column& column : kColumns)
        names << QString::fromLatin1(column.name);
    return names;
}

bool isHistoryTable(const QString& table)
{
    // Case and surrounding spaces are ignored in the match.
    return table.trimmed().compare(kTable, Qt::CaseInsensitive) == 0;
}

bool isPresent(const QStringList& tables)
{
    return std::any_of(tables.begin(), tables.end(), isHistoryTable);
}

void ensureTable(platform::db::Connection& db, schema::Dialect dialect)
{
    QStringList tables;
    platform::db::Recordset list = db.openSchemaTables();
    for (; !list.eof(); list.moveNext())
        tables << list.field(QStringLiteral("TABLE_NAME")).value().toString();
    // An existing table is left as it is, whatever its columns.
    if (isPresent(tables))
        return;
    QStringList definitions;
    for (const Column& column : kColumns) {
        // Access and MySQL get their own types; any other dialect gets the SQL Server type.
        const char* type = dialect == schema::Dialect::Access  ? column.access
                           : dialect == schema::Dialect::MySql ? column.mySql
                                                               : column.sqlServer;
        definitions << QString::fromLatin1(column.name) + u' ' + QString::fromLatin1(type);
    }
    db.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(kTable, definitions.join(QStringLiteral(", "))));
}

void record(platform::db::Connection& db, const Entry& entry)
{
    // The Id key is left out so that the engine numbers the row. That leaves eleven placeholders,
    // one for each remaining column.
    const QStringList names = columns().mid(kFirstValue);
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    db.session()->runBound(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(kTable, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                           {entry.run, entry.command, entry.from, entry.to, timeText(entry.started),
                            QVariant(qlonglong(entry.milliseconds)), entry.user, entry.host, entry.programVersion,
                            entry.outcome, entry.detail});
}

std::vector<Entry> read(platform::db::Connection& db)
{
    const platform::db::ResultTable table = db.session()->run(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY Id").arg(columns().mid(kFirstValue).join(QStringLiteral(", ")), kTable));
    std::vector<Entry> entries;
    for (const auto& row : table.rows) {
        // Indices count from RunId at 0, so 4 is StartedAt and 5 is DurationMs.
        auto text = [&](int i) { return row.at(i).toString(); };
        entries.push_back({text(0), text(1), text(2), text(3),
                           QDateTime::fromString(text(4), Qt::ISODateWithMs).toUTC(), row.at(5).toLongLong(), text(6),
                           text(7), text(8), text(9), text(10)});
    }
    return entries;
}

Recorder::Recorder(platform::db::Connection& db, const QString& command) : m_db(db)
{
    // One identifier per Recorder groups all the steps of one command run.
    m_common.run = QUuid::createUuid().toString();
    m_common.command = command;
    m_common.user = currentUser();
    m_common.host = currentHost();
    m_common.programVersion = QStringLiteral(VELODRIX_VERSION);
}

void Recorder::add(const QString& from, const QString& to, const QDateTime& started, qint64 milliseconds, bool succeeded,
                   const QStringList& detail)
{
    Entry entry = m_common;
    entry.from = from;
    entry.to = to;
    entry.started = started;
    entry.milliseconds = milliseconds;
    entry.outcome = succeeded ? kSucceeded : kFailed;
    // The detail lines are joined with newlines into a single column value.
    entry.detail = detail.join(u'\n');
    record(m_db, entry);
}

QString currentUser()
{
    // Falls back to the numeric user id when the account has no passwd entry.
    if (const passwd* entry = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::geteuid());
}

QString currentHost()
{
    return QSysInfo::machineHostName();
}

}  // namespace admin::history
