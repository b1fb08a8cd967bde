#pragma once

#include <QString>

class ImportProgress;
class clsTranslate;

namespace platform::db {
class Connection;
}  // namespace platform::db

// Copies the rows of the application's tables from a source database into a
// target database, table by table, optionally skipping rows whose key columns
// the target already holds.
//
// Failure style: ignore and continue, with every loss reported. A row the
// target refuses is reported (ImportProgress::rowFailed: the window's box
// "Error") and counted as failed, never as copied; a row counts as copied only
// once its transaction is committed, and a refused commit fails its rows. A
// source table that cannot be read, or that breaks off part-way, ends that
// table with a result line that says so, and the next table follows. Rows
// committed before a failure stay.
//
// Speed: the source is streamed, never held whole; each table's rows go
// through one prepared insert with bound values, in transactions of up to
// kRowsPerCommit rows, committed before any message and at the end of the
// table; existence checks ask for a block of keys at once. Between two local
// files the values keep their stored form (SourceRows.h).
class TableImport {
public:
    static constexpr long long kRowsPerCommit = 10000;

    // The connections, the translation service and the progress are lent and
    // must outlive the import.
    TableImport(platform::db::Connection& source, platform::db::Connection& target, clsTranslate& translate,
                ImportProgress& progress);

    // The target's dialect decides how keys are compared (null-safe, by the
    // target's own rules); the window sets it before the run.
    void setTargetIsMySql(bool isMySql) { m_targetIsMySql = isMySql; }

    void ImportTables(bool prmSkipExisting);
    void ImportTable(const QString& prmTable, const QString& prmKeyColumns, bool prmSkipExisting);

private:
    long long sourceRowCount(const QString& table);
    QString text(const QString& dutch, const QString& values = {});

    platform::db::Connection& m_source;
    platform::db::Connection& m_target;
    clsTranslate& m_translate;
    ImportProgress& m_progress;
    bool m_targetIsMySql = false;
};
