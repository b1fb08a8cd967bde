#pragma once

#include <QString>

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
};
