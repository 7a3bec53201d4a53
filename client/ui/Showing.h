#pragma once

#include <functional>

class QWidget;

// What a window does "on activation": once each time the program shows it. Qt's
// WindowActivate is not that: it fires again after every message box, file dialog, nested
// window and task switch, which would empty boxes right after a validation message, reload
// a list while the user types and, with the service down, bring the error dialog back
// forever. A window that the window system shows again by itself (after minimising) is no
// new showing either.
//
// The handler runs under the failure boundary, before the window is first painted.
void onEachShowing(QWidget* window, std::function<void()> handler);

// A showing as a real show and hide make it, for the scripted Dialogs of the tests, which
// never really show a window: the handlers run at the first announceShowing (or real show)
// until the window is hidden again or announceHidden is called.
void announceShowing(QWidget* window);
void announceHidden(QWidget* window);
