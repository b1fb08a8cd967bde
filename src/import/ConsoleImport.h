#pragma once

#include "import/ImportProgress.h"

class clsTranslate;

namespace platform::db {
class Connection;
}

// The import window's run where no window can be shown: the same question
// (asked on the terminal, or answered with its default button when no one can
// type), one status line per table and the result lines, all through the
// program's console.
class ConsoleImport final : private ImportProgress {
public:
    // translate may be null: the Dutch texts are shown, placeholders filled.
    static void Run(platform::db::Connection& source, platform::db::Connection& target, clsTranslate* translate);

private:
    void clearResults() override {}
    void setStatusText(const QString& text, Status status) override;
    void setProgressMaximum(double) override {}
    void setProgressValue(double) override {}
    void addResult(const QString& line) override;
    void enableClose() override {}
    void processEvents() override;
    void rowFailed(const ImportFailure& failure) override;
};

// Runs an import between two open connections: in frmImport, shown modally,
// when the program has a display; on the console otherwise.
void fncRunImport(platform::db::Connection& source, platform::db::Connection& target, clsTranslate* translate = nullptr);
