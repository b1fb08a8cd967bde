#pragma once

#include "import/ImportProgress.h"
#include "settings/clsTranslate.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

namespace platform::db {
class Connection;
}

// The modal window in which an import runs. Shortly after it is shown, its
// timer asks whether rows already in the target are to be skipped, runs the
// table import with that answer, shows progress and one result line per
// table, and enables Close at the end (or at once after Cancel).
class frmImport final : public QDialog, private ImportProgress {
    Q_OBJECT

public:
    explicit frmImport(QWidget* parent = nullptr);
    ~frmImport() override;

    // Set by the owner before showing the window; both stay the owner's.
    platform::db::Connection* SourceDb = nullptr;
    platform::db::Connection* TargetDb = nullptr;

    clsTranslate* Translate() const { return m_translate; }
    // Stores the service (lent, not owned) and translates the window's texts.
    void setTranslate(clsTranslate* New_Translate);

    void ImportTables(bool prmSkipExisting);
    void ImportTable(const QString& prmTable, const QString& prmKeyColumns, bool prmSkipExisting);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void tmrStartImport_Timer();
    void cmdClose_Click();
    clsTranslate& translator();

    void clearResults() override;
    void setStatusText(const QString& text, Status status) override;
    void setProgressMaximum(double maximum) override;
    void setProgressValue(double value) override;
    void addResult(const QString& line) override;
    void enableClose() override;
    void processEvents() override;
    void rowFailed(const ImportFailure& failure) override;

    QLabel* m_lblText;
    QListWidget* m_lstOutput;
    QProgressBar* m_prgBar;
    QPushButton* m_cmdClose;
    QTimer* m_tmrStartImport;
    clsTranslate* m_translate = nullptr;
    // Without a translation service the Dutch texts show, placeholders filled.
    clsTranslate m_plainTexts;
    bool m_targetIsMySql = false;
    bool m_running = false;
};
