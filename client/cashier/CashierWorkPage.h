#pragma once

#include "ui/WorkPage.h"

// The cashier subsystem's line of the main window's work-page table.
WorkPage cashierWorkPage();
