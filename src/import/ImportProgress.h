#pragma once

#include <QString>

// A row (or a whole transaction of rows) that the target did not store.
struct ImportFailure {
    QString table;
    QString keys;        // the row's key values, "Section=Build, sKey=DbVersion"; empty for a transaction
    QString reason;      // the engine's own words
    long long rows = 1;  // more than one when a commit was refused
};

// What became of one table, known once its last rows were committed.
struct ImportTableResult {
    QString table;
    long long copied = 0;   // stored and committed
    long long present = 0;  // found in the target and left out
    long long failed = 0;   // refused by the target, or lost with a refused commit
    QString error;          // why the table could not be read, or was cut off; empty otherwise
};

// Where the table import reports: the import window, or the console when the
// program has no display. The engine knows nothing of either.
class ImportProgress {
public:
    enum class Status {
        TableStarted,  // "Bezig met importeren van tabel ..." before the first row
        Row,           // after each row, with the count so far
        Finished,      // after the last table
    };

    virtual ~ImportProgress() = default;

    virtual void clearResults() = 0;
    virtual void setStatusText(const QString& text, Status status) = 0;
    virtual void setProgressMaximum(double maximum) = 0;
    virtual void setProgressValue(double value) = 0;
    // One line per table.
    virtual void addResult(const QString& line) = 0;
    virtual void enableClose() = 0;
    // Lets pending window events run, so that the display keeps up.
    virtual void processEvents() = 0;
    // Called with no transaction open on the target, so that a message may
    // wait for the user without holding anyone else up.
    virtual void rowFailed(const ImportFailure& failure) = 0;
    // The counts behind a table's result line, for callers that report more
    // than the line.
    virtual void tableFinished(const ImportTableResult&) {}
};
