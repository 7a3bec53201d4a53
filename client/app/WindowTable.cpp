#include "app/WindowTable.h"

#include "admin/AdminWorkPages.h"
#include "admin/TFormAdministracion.h"
#include "admin/TFormDetalleComunicado.h"
#include "admin/TFormDetalleRol.h"
#include "admin/TFormDetalleRolUsuario.h"
#include "admin/TFormDetalleUsuario.h"
#include "cashier/TFormImprimirCheque.h"
#include "payroll/PayrollWorkPage.h"
#include "payroll/TFormRegistroPlanilla.h"
#include "ui/WindowRegistry.h"
#include "viewer/TFormProceso.h"

namespace {

template <class Window>
void create()
{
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
// TFormReporteComedor. Each window the program has takes its place in that order here.
constexpr void (*kSecondaryWindows[])() = {
    create<TFormAdministracion>,
    create<TFormDetalleRolUsuario>,
    create<TFormDetalleUsuario>,
    create<TFormProceso>,
    create<TFormDetalleRol>,
    create<TFormDetalleComunicado>,
    create<TFormRegistroPlanilla>,
    create<TFormImprimirCheque>,
};

} // namespace

void createSecondaryWindows()
{
    for (auto createWindow : kSecondaryWindows)
        createWindow();
}

const std::vector<WorkPage>& workPages()
{
    static const std::vector<WorkPage> pages{
        payrollWorkPage(),
        administradorWorkPage(),
        comunicadorWorkPage(),
    };
    return pages;
}
