#pragma once

#include <QString>
#include <QStringList>

namespace platform::db {
class Connection;
}
class clsSettings;

namespace modDataBase {

// What a run of fncCreateDb met, for callers that must not go on after a
// failure (the unattended start stores nothing more then).
struct CreateDbReport {
    bool tableListUnreadable = false;
    int failedStatements = 0;
};

// Makes sure the database holds the application schema: when tblSettings is
// missing it creates the tables, (on SQL Server) the insert procedures and
// the indexes of version 1.0.8 and records that version. Returns 1 when it
// created, 0 when the schema was there (or the table list could not be read).
// Each failing statement is reported and the next one runs.
long fncCreateDb(platform::db::Connection& prmConnection, clsSettings& prmSettings, bool prmMySql,
                 CreateDbReport* prmReport = nullptr);

// The CREATE TABLE statements of version 1.0.8, in the order they run.
QStringList createTableStatements(bool prmMySql);
// The tables of version 1.0.8 in the Access words of the local database file
// (the default-data database and test fixtures are made from them), keyed as
// IdConst; tables named in `leaveOut` are not made.
QStringList accessTableStatements(const QStringList& leaveOut = {});
// The CREATE INDEX statements of version 1.0.8, in the order they run.
QStringList createIndexStatements();
// The creation's statements for these tables and indexes only (named as the
// catalogue names them, indexes as "table.index"), in the creation's order.
QStringList createStatementsFor(bool prmMySql, const QStringList& tables, const QStringList& indexes);

// Report and continue, as the creation runs its statements: each failure is
// shown (description, " ,", number) and counted, then the next one runs.
void executeEach(platform::db::Connection& connection, const QStringList& statements, CreateDbReport& outcome);
// Records the created version "1.0.8" through the settings store; a refused
// write is reported and counted the same way, with the engine's reason.
void recordCreatedVersion(clsSettings& prmSettings, CreateDbReport& outcome);

}  // namespace modDataBase
