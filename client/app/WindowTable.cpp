/*
 * Holds the program's two tables. The first is an array of creation functions, one per secondary
 * window; createSecondaryWindows() calls them in array order, and each asks the window registry
 * for the instance of its type. The second is the work-page table, built from each subsystem's
 * work-page function on the first call to workPages() and shared by every later caller. Adding a
 * window or a work page means adding its line at the right place in one of the two lists.
 */
#include "app/WindowTable.h"

#include "admin/AdminWorkPages.h"
#include "admin/TFormAdministracion.h"
#include "admin/TFormBitacora.h"
#include "admin/TFormDetalleComunicado.h"
#include "admin/TFormDetalleRol.h"
#include "admin/TFormDetalleRolUsuario.h"
#include "admin/TFormDetalleUsuario.h"
#include "cashier/CashierWorkPage.h"
#include "cashier/TFormConsultaCaja.h"
#include "cashier/TFormImprimirCheque.h"
#include "dining/DiningWorkPage.h"
#include "folders/FoldersWorkPage.h"
#include "folders/TFormBuscarCodigoKems.h"
#include "folders/TFormBuscarFacultadTipoGestion.h"
#include "folders/TFormImprimirDetalleDigitalizacion.h"
#include "folders/TFormParametroImpresionDigitalizacion.h"
#include "dining/TFormDetalleFechaHoraTalonario.h"
#include "dining/TFormImprimirDetalleComedor.h"
#include "dining/TFormImprimirTicket.h"
#include "dining/TFormReporteComedor.h"
#include "dining/TFormReporteComensalesRecibieron.h"
#include "payroll/PayrollWorkPage.h"
#include "payroll/TFormDetallePlanillaparaBanco.h"
#include "payroll/TFormDetalleTotalPlanilla.h"
#include "payroll/TFormFeriado.h"
#include "payroll/TFormImprimirDetalleMes.h"
#include "payroll/TFormRegistroFeriado.h"
#include "payroll/TFormRegistroPlanilla.h"
#include "payroll/TFormReporteGeneral.h"
#include "ui/WindowRegistry.h"
#include "viewer/TFormProceso.h"

namespace {

// One creator per window type, so that the table holds plain functions without arguments or
// results.
template <class Window>
void create()
{
    // Only the registry's holding of a Window instance is wanted here; the returned value is
    // dropped.
    windowRegistry().instance<Window>();
}

// The fixed order of creation is TFormFechaHoraTalonario, TFormAdministracion,
// TFormDetalleRolUsuario, TFormBuscarFacultadTipoGestion, TFormBuscarCodigoKems,
// TFormDetalleUsuario, TFormProceso, TFormDetalleRol, TFormDetalleComunicado, TFormFeriado,
// TFormRegistroFeriado, TFormRegistroPlanilla, TFormImprimirCheque,
// TFormDetalleTotalPlanilla, TFormDetallePlanillaparaBanco, TFormImprimirDetalleComedor,
// TFormDetalleFechaHoraTalonario, TFormImprimirTicket, TFormImprimirDetalleMes,
// TFormImprimirDetalleDigitalizacion, TFormParametroImpresionDigitalizacion,
// TFormConsultaCaja, TFormReporteGeneral, TFormReporteComensalesRecibieron,
// TFormReporteComedor, then the windows added since: TFormBitacora. Each window the program
// has takes its place in that order here.
constexpr void (*kSecondaryWindows[])() = {
    create<TFormAdministracion>,
    create<TFormDetalleRolUsuario>,
    create<TFormBuscarFacultadTipoGestion>,
    create<TFormBuscarCodigoKems>,
    create<TFormDetalleUsuario>,
    create<TFormProceso>,
    create<TFormDetalleRol>,
    create<TFormDetalleComunicado>,
    create<TFormFeriado>,
    create<TFormRegistroFeriado>,
    create<TFormRegistroPlanilla>,
    create<TFormImprimirCheque>,
    create<TFormDetalleTotalPlanilla>,
    create<TFormDetallePlanillaparaBanco>,
    create<TFormImprimirDetalleComedor>,
    create<TFormDetalleFechaHoraTalonario>,
    create<TFormImprimirTicket>,
    create<TFormImprimirDetalleMes>,
    create<TFormImprimirDetalleDigitalizacion>,
    create<TFormParametroImpresionDigitalizacion>,
    create<TFormConsultaCaja>,
    create<TFormReporteGeneral>,
    create<TFormReporteComensalesRecibieron>,
    create<TFormReporteComedor>,
    create<TFormBitacora>,
};

} // namespace

void createSecondaryWindows()
{
    // Walks the array front to back, so each window is created after every window listed before
    // it.
    for (auto createWindow : kSecondaryWindows)
        createWindow();
}

const std::vector<WorkPage>& workPages()
{
    // A function-local static: built once, on the first call, under the language's thread-safe
    // initialisation, and never rebuilt; the line order here is the table's order.
    static const std::vector<WorkPage> pages{
        foldersWorkPage(),
        cashierWorkPage(),
        payrollWorkPage(),
        diningWorkPage(),
        administradorWorkPage(),
        comunicadorWorkPage(),
    };
    // The reference stays valid for the rest of the program run.
    return pages;
}
