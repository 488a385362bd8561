#pragma once

class QWidget;

// A window that stands beside the main window, such as the Help and About
// windows: a borderless top-level of its own, without a task-bar button, that
// the main window can cover. It has no owner: a tool window owned by the main
// window would be kept above it by every window manager, so whoever makes one
// closes and deletes it.
namespace CompanionWindow {

// Makes the parentless widget such a window. Call before it is first shown.
void prepare(QWidget *window);

// Shows the window, or brings it back in front of the program's other
// windows with the focus when it is already open.
void bringToFront(QWidget *window);

} // namespace CompanionWindow
