#pragma once

#include <QString>

#include <memory>

// The progress display of long database work. Callers create it, set
// prmCaption and prmText, show it, refresh it after every change of the
// text, and unload it at the end. New texts appear at the next refresh.
class BusyWindow {
public:
    virtual ~BusyWindow() = default;

    QString prmCaption() const { return m_caption; }
    void setPrmCaption(const QString& caption) { m_caption = caption; }
    QString prmText() const { return m_text; }
    void setPrmText(const QString& text) { m_text = text; }
    bool AllowCancel() const { return m_allowCancel; }
    void setAllowCancel(bool allow) { m_allowCancel = allow; }

    virtual void Show() = 0;
    virtual void Refresh() = 0;
    virtual void Unload() = 0;

private:
    QString m_caption;
    QString m_text;
    bool m_allowCancel = false;
};

// frmBusy where windows can be shown; otherwise progress lines on the console.
std::unique_ptr<BusyWindow> createBusyWindow();
