#pragma once

class QWidget;

namespace modwindowOnTop {

// Puts the window into the topmost z-order without moving or resizing it.
bool fncSetWindowOnTop(QWidget* window);

}  // namespace modwindowOnTop
