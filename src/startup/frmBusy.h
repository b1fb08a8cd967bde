#pragma once

#include "startup/BusyWindow.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The small progress window, kept above all other windows. Its members reach
// the controls when it paints (Refresh forces that), so a caller that keeps
// the thread busy still sees each text it refreshes.
class frmBusy final : public QWidget, public BusyWindow {
    Q_OBJECT

public:
    static constexpr int kHeightTwips = 1170;
    static constexpr int kHeightWithCancelTwips = 1680;

    explicit frmBusy(QWidget* parent = nullptr);

    void Show() override;
    void Refresh() override;
    void Unload() override;

signals:
    void Cancel();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyMembers();
    int twipsToPixels(int twips) const;

    QLabel* m_lblText;
    QPushButton* m_cmdCancel;
};
