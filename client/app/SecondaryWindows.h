#pragma once

class QWidget;

// Creates the secondary windows once, hidden, as child windows of the main window, in
// the program's fixed order. Only windows that are built exist.
void createSecondaryWindows(QWidget* mainWindow);
