#pragma once

#include "ui/WorkPage.h"

// The dining subsystem's line of the main window's work-page table.
WorkPage diningWorkPage();
