#pragma once

class QWidget;

// Asks the window manager to keep the window out of the task bar (on X11 the window carries
// _NET_WM_STATE_SKIP_TASKBAR); the tray icon is then the way back to it. Elsewhere nothing.
void DropTaskbarButton(QWidget* window);
