#pragma once

#include <QPixmap>

// The 32 x 32 pictures of the payroll page, addressed by their index in the main window's
// image list. Drawn once in code on first use; an index the page does not use gives a null
// pixmap.
QPixmap payrollIcon(int imageIndex);

// Image-list indexes the payroll page uses.
namespace PayrollImage {
constexpr int Volver = 1;
constexpr int Anular = 2;
constexpr int Verificar = 3;
constexpr int NuevaPlanilla = 12;
constexpr int Procesar = 13;
constexpr int Cheque = 15;
constexpr int Planilla = 21;
}
