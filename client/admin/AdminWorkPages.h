#pragma once

#include "ui/WorkPage.h"

// The administration subsystem's lines of the main window's work-page table: profiles that
// open a window of their own over the profile page.
WorkPage administradorWorkPage();   // ADMINISTRADOR: the administration window
WorkPage comunicadorWorkPage();     // COMUNICADOR: the announcements window
