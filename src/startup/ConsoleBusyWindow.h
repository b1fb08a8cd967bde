#pragma once

#include "startup/BusyWindow.h"

// The busy window on a machine without a display: every refresh that shows a
// new caption or text writes one line of progress.
class ConsoleBusyWindow final : public BusyWindow {
public:
    void Show() override { m_shown = true; }
    void Refresh() override;
    void Unload() override { m_shown = false; }

private:
    QString m_lastLine;
    bool m_shown = false;
};
