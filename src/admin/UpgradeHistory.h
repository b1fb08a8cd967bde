#pragma once

#include "schema/SchemaCatalogue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform::db {
class Connection;
}

namespace admin {

// What velodrix-db applied to a database, one row per step, kept in a table
// of its own in that database. Only velodrix-db makes the table (the setup
// program never does); status counts it as part of the shape when it is there.
namespace history {

inline const QString kTable = QStringLiteral("velodrix_db_history");

// The outcomes a row may record.
inline const QString kSucceeded = QStringLiteral("success");
inline const QString kFailed = QStringLiteral("failed");

struct Entry {
    QString run;        // one id for the rows of one run
    QString command;    // "upgrade" or "create"
    QString from;
    QString to;
    QDateTime started;  // UTC
    qint64 milliseconds = 0;
    QString user;
    QString host;
    QString programVersion;
    QString outcome;  // kSucceeded or kFailed
    QString detail;   // what the engine reported during the step
};

// The table's columns, as it is made.
QStringList columns();

// Whether `tables` (as a table list names them) holds the history table.
bool isHistoryTable(const QString& table);
bool isPresent(const QStringList& tables);

// Makes the table unless it is there. Throws DbError.
void ensureTable(platform::db::Connection& db, schema::Dialect dialect);
// Adds one row, its values bound. Throws DbError.
void record(platform::db::Connection& db, const Entry& entry);
// Every row, oldest first. Throws DbError.
std::vector<Entry> read(platform::db::Connection& db);

// Writes the rows of one run: each with the run's id, command, user, machine
// and program version.
class Recorder {
public:
    Recorder(platform::db::Connection& db, const QString& command);

    // Throws DbError.
    void add(const QString& from, const QString& to, const QDateTime& started, qint64 milliseconds, bool succeeded,
             const QStringList& detail);

private:
    platform::db::Connection& m_db;
    Entry m_common;
};

// The user and the machine this run is on, for the rows it writes.
QString currentUser();
QString currentHost();

}  // namespace history
}  // namespace admin
