#pragma once

#include "ui/WorkPage.h"

// The folder subsystem's line of the main window's work-page table.
WorkPage foldersWorkPage();
