#pragma once

#include "platform/db/Connection.h"
#include "schema/HeldMessages.h"
#include "settings/clsSettings.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace schema {
enum class Dialect;
}
class BusyWindow;

// Brings an application database from the schema version it records to the
// newest one, one step at a time (the version chain in clsUpdateDb.cpp).
//
// Failure styles:
// - fncUpdateDb reports and stops: an error that reaches it ("Error in
//   fncUpdateDb") ends the run; versions written before stay written.
// - fncUp101 has no handler of its own: its errors end the run.
// - fncUpTo102 .. fncUpTo118 ignore and continue: a failing statement is
//   skipped without a word; each step always reports its version.
// - CopyData reports and ends ("Error in CopyData"), except a missing column;
//   its box is shown once the step's transaction has ended.
//
// On a local database file each step and the write of its version form one
// transaction, so a run cut off inside a step leaves the previous version and
// the next run redoes that step from its start.
class clsUpdateDb {
public:
    clsUpdateDb();
    ~clsUpdateDb();
    clsUpdateDb(const clsUpdateDb&) = delete;
    clsUpdateDb& operator=(const clsUpdateDb&) = delete;

    // The connection to upgrade (the caller keeps it open); also binds the settings store.
    void setDbConnection(platform::db::Connection* vNewValue);

    long fncUpdateDb();

    // The version chain as a reader of a database sees it: from each stored
    // version the version its step reports, and whether that step runs on a
    // database without binders (where it does not, only the version moves).
    struct ChainStep {
        QString stored;
        QString reports;
        bool runsWithoutBinders;
    };
    static std::vector<ChainStep> versionChain();

    // Called after each step's version is durably written, with that version.
    // A caller may follow the progress with it; what it throws ends the run.
    void setVersionWritten(std::function<void(const QString&)> observer) { m_versionWritten = std::move(observer); }

    // Rows done of the table a long step walks (a GUID fill, CopyData): called
    // once before its first page and after each page. Only with an observer
    // are the table's rows counted first.
    struct RowsDone {
        QString table;
        long long done;
        long long total;
    };
    void setRowsDone(std::function<void(const RowsDone&)> observer) { m_rowsDone = std::move(observer); }

    long fncUp101(QString& prmNewVersion);
    long fncUpTo102(QString& prmNewVersion);
    long fncUpTo103(QString& prmNewVersion);
    long fncUpTo104(QString& prmNewVersion);
    long fncUpTo105(QString& prmNewVersion);
    long fncUpTo106(QString& prmNewVersion, bool prmIsVelodrixDb);
    long fncUpTo107(QString& prmNewVersion, bool prmIsVelodrixDb);
    long fncUpTo108(QString& prmNewVersion, bool prmIsVelodrixDb);
    long fncUpTo109(QString& prmNewVersion, bool prmIsVelodrixDb);
    long fncUpTo110(QString& prmNewVersion, bool prmIsVelodrixDb);
    long fncUpTo111(QString& prmNewVersion, bool prmIsVelodrixDb);
    long fncUpTo112(QString& prmNewVersion, bool prmIsVelodrixDb);
    long fncUpTo113(QString& prmNewVersion, bool prmIsVelodrixDb);
    long fncUpTo114(QString& prmNewVersion, bool prmIsVelodrixDb);
    long fncUpTo115(QString& prmNewVersion, bool prmIsVelodrixDb);
    long fncUpTo116(QString& prmNewVersion, bool prmIsVelodrixDb);
    long fncUpTo117(QString& prmNewVersion, bool prmIsVelodrixDb);
    long fncUpTo118(QString& prmNewVersion, bool prmIsVelodrixDb);

private:
    void fncIsVelodrixDb(bool& prmIsVelodrixDb);
    void CopyData(const QString& prmTable, const QString& prmFromColumn, const QString& prmToColumn);

    // Ignore and continue: the statement's failure is skipped without a word.
    void executeIgnoringFailure(const QString& statement);
    void executeEachIgnoringFailure(const QStringList& statements);
    // The engine this connection speaks, asked once per step.
    schema::Dialect dialect();
    // The work of CopyData; throws what CopyData reports.
    void copyColumn(const QString& table, const QString& fromColumn, const QString& toColumn);
    void copyThroughRecordset(const QString& table, const QString& fromColumn, const QString& toColumn);
    // Gives every row of a table (or every row without one) a new GUID in
    // `column`, walking the table by its key; rows whose update fails keep
    // what they had.
    void fillGuids(const QString& table, const QString& column, bool onlyEmpty);
    // The rows a walk will meet (`condition` as in KeyedPages), for the
    // observer of rows done; 0 without an observer or when the count fails.
    long long rowsToWalk(const QString& table, const QString& condition);
    void insertSeedRows(const QString& version);
    void writeVersion(const QString& version);
    // The recorded version, "0" when there is none.
    QString storedVersion();

    platform::db::Connection* mDbConnection = nullptr;
    std::unique_ptr<clsSettings> mSettings;
    std::function<void(const QString&)> m_versionWritten;
    std::function<void(const RowsDone&)> m_rowsDone;
    // Boxes of a step wait until its transaction has ended.
    schema::HeldMessages m_messages;
};
