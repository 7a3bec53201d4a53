#pragma once

#include "ui/WorkPage.h"

// The payroll subsystem's line of the main window's work-page table.
WorkPage payrollWorkPage();
