#include "startup/modwindowOnTop.h"

#include <QWidget>

namespace modwindowOnTop {

bool fncSetWindowOnTop(QWidget* window)
{
    if (!window)
        return false;
    if (!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // Changing the flags hides a window; show it again where it was.
        const bool visible = window->isVisible();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (visible)
            window->show();
    }
    window->raise();
    return true;
}

}  // namespace modwindowOnTop
