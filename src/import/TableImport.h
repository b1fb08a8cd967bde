#pragma once

#include <QString>

class ImportProgress;
class clsTranslate;

namespace platform::db {
class Connection;
class ForwardReader;
class Recordset;
}  // namespace platform::db

// Copies the rows of the application's tables from a source database into a
// target database, table by table, with one insert statement per row,
// optionally skipping rows whose key columns the target already holds.
//
// Failure style: ignore and continue. A step that fails is passed over; a
// failed insert is the one failure reported (a message box "Error") and is
// still counted as copied. A source table that cannot be read ends that table
// with a result line that says so, and the next table follows. Rows inserted
// before a failure stay.
//
// Speed: the source is streamed, never held whole; the inserts of a table run
// in transactions of up to kRowsPerCommit rows (committed before any message and at
// the end of the table); with skip-existing, the target gets an index over the
// key columns for the length of the table, so that each existence query is a
// lookup rather than a scan, whatever indexes the target has. The target's own
// comparison rules decide what counts as present.
class TableImport {
public:
    static constexpr int kRowsPerCommit = 10000;

    // The connections, the translation service and the progress are lent and
    // must outlive the import.
    TableImport(platform::db::Connection& source, platform::db::Connection& target, clsTranslate& translate,
                ImportProgress& progress);

    // Backslashes in the values are doubled once for a MySQL target, whose
    // server reads them as escapes.
    void setTargetIsMySql(bool isMySql) { m_targetIsMySql = isMySql; }

    void ImportTables(bool prmSkipExisting);
    void ImportTable(const QString& prmTable, const QString& prmKeyColumns, bool prmSkipExisting);
    // Why the first row that could not be written failed (the window only
    // says "Error"); empty when every row was written.
    const QString& firstFailure() const { return m_firstFailure; }

private:
    class Batch;
    // Each takes the current source row as a one-row record set.
    bool rowIsPresent(platform::db::Recordset& row, const QString& table, const QString& keyColumns);
    bool isVersionRowHeldByTarget(platform::db::Recordset& row, const QString& table);
    QString insertStatement(platform::db::Recordset& row, const QString& table, const QString& columnList) const;
    QString columnList(const platform::db::ForwardReader& row) const;
    long long sourceRowCount(const QString& table);
    QString text(const QString& dutch, const QString& values = {});

    platform::db::Connection& m_source;
    platform::db::Connection& m_target;
    clsTranslate& m_translate;
    ImportProgress& m_progress;
    QString m_firstFailure;
    bool m_targetIsMySql = false;
};
