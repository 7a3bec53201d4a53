#pragma once

#include "report/loader/ReportLoader.h"

// How the folder searches read their answers into the folder rows: the folder keys
// (nombreCarrera fills NombreCarrera), Nro the 1-based row number, the rows replaced only
// when the answer holds at least one element and converted whole.
report::LoadRules folderSearchRules();
