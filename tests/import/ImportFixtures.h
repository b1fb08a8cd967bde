#pragma once

#include "import/ImportProgress.h"
#include "platform/db/Connection.h"

#include <QStringList>

#include <vector>

namespace importtest {

// The sixteen tables of version 1.0.8 with their Access types, as the
// default-data database has them (all of them, or all but those named).
void createAccessTables(platform::db::Connection& db, const QStringList& leaveOut = {});

// Every row of a table without its first column, one text per row, sorted:
// values written so that equal values give equal texts on every engine.
QStringList rowTexts(platform::db::Connection& db, const QString& table);

// The number of rows of a table.
long countRows(platform::db::Connection& db, const QString& table);

// Keeps what the import reports.
class RecordingProgress final : public ImportProgress {
public:
    QStringList statusTexts;
    QStringList results;
    double maximum = 0;
    double value = 0;
    bool closeEnabled = false;
    int events = 0;
    std::vector<ImportFailure> failures;
    std::vector<ImportTableResult> tables;

    void clearResults() override { results.clear(); }
    void setStatusText(const QString& text, Status) override { statusTexts << text; }
    void setProgressMaximum(double m) override { maximum = m; }
    void setProgressValue(double v) override { value = v; }
    void addResult(const QString& line) override { results << line; }
    void enableClose() override { closeEnabled = true; }
    void processEvents() override { ++events; }
    void rowFailed(const ImportFailure& failure) override { failures.push_back(failure); }
    void tableFinished(const ImportTableResult& result) override { tables.push_back(result); }
};

}  // namespace importtest
