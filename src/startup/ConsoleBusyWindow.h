#pragma once

#include "startup/BusyWindow.h"

// The busy window on a machine without a display: every refresh that shows a
// new caption or text writes one line of progress.
class ConsoleBusyWindow final : public BusyWindow {
public:
    QString prmCaption() const override { return m_caption; }
    void setPrmCaption(const QString& caption) override { m_caption = caption; }
    QString prmText() const override { return m_text; }
    void setPrmText(const QString& text) override { m_text = text; }
    bool AllowCancel() const override { return m_allowCancel; }
    void setAllowCancel(bool allow) override { m_allowCancel = allow; }

    void Show() override { m_shown = true; }
    void Refresh() override;
    void Unload() override { m_shown = false; }

private:
    QString m_caption;
    QString m_text;
    QString m_lastLine;
    bool m_allowCancel = false;
    bool m_shown = false;
};
