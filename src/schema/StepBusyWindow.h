#pragma once

#include "startup/BusyWindow.h"

#include <QString>

#include <memory>

namespace schema {

// The busy window of one upgrade step: shown with its caption and first text,
// refreshed after every new text, unloaded when the step ends.
class StepBusyWindow {
public:
    StepBusyWindow(const QString& caption, const QString& text, bool shown = true) : m_window(createBusyWindow())
    {
        m_window->setPrmCaption(caption);
        m_window->setPrmText(text);
        if (shown) {
            m_window->Show();
            m_window->Refresh();
        }
    }
    ~StepBusyWindow() { m_window->Unload(); }
    StepBusyWindow(const StepBusyWindow&) = delete;
    StepBusyWindow& operator=(const StepBusyWindow&) = delete;

    void text(const QString& text)
    {
        m_window->setPrmText(text);
        m_window->Refresh();
    }

private:
    std::unique_ptr<BusyWindow> m_window;
};

}  // namespace schema
