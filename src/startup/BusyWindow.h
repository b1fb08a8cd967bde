#pragma once

#include <QString>

#include <memory>

// The progress display of long database work. Callers create it, set
// prmCaption and prmText, show it, refresh it after every change of the
// text, and unload it at the end. New texts appear at the next refresh.
class BusyWindow {
public:
    virtual ~BusyWindow() = default;

    virtual QString prmCaption() const = 0;
    virtual void setPrmCaption(const QString& caption) = 0;
    virtual QString prmText() const = 0;
    virtual void setPrmText(const QString& text) = 0;
    virtual bool AllowCancel() const = 0;
    virtual void setAllowCancel(bool allow) = 0;

    virtual void Show() = 0;
    virtual void Refresh() = 0;
    virtual void Unload() = 0;
};

// frmBusy where windows can be shown; otherwise progress lines on the console.
std::unique_ptr<BusyWindow> createBusyWindow();
