#pragma once

#include "ui/WorkPage.h"

#include <vector>

// The program's two tables: the secondary windows in their fixed creation order, and the
// work pages of the main window with the profiles that open them. Adding a window or a
// work page is one line here; the window or page itself lives in its subsystem's folder.

// Creates every secondary window once, hidden, in the fixed order, as child windows of the
// registry's main window.
void createSecondaryWindows();

// The work pages and window profiles, one line each.
const std::vector<WorkPage>& workPages();
