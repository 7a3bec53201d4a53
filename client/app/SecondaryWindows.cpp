#include "app/SecondaryWindows.h"

#include "backend/TFormProceso.h"

#if defined(VELUNDA_HAVE_PAYROLL)
#include "payroll/TFormRegistroPlanilla.h"
#endif
#if defined(VELUNDA_HAVE_CASHIER)
#include "cashier/TFormImprimirCheque.h"
#endif

#include <QWidget>

// The fixed order of creation: TFormFechaHoraTalonario, TFormAdministracion,
// TFormDetalleRolUsuario, TFormBuscarFacultadTipoGestion, TFormBuscarCodigoKems,
// TFormDetalleUsuario, TFormProceso, TFormDetalleRol, TFormDetalleComunicado, TFormFeriado,
// TFormRegistroFeriado, TFormRegistroPlanilla, TFormImprimirCheque,
// TFormDetalleTotalPlanilla, TFormDetallePlanillaparaBanco, TFormImprimirDetalleComedor,
// TFormDetalleFechaHoraTalonario, TFormImprimirTicket, TFormImprimirDetalleMes,
// TFormImprimirDetalleDigitalizacion, TFormParametroImpresionDigitalizacion,
// TFormConsultaCaja, TFormReporteGeneral, TFormReporteComensalesRecibieron,
// TFormReporteComedor. Each window that is built is created here at its place; the
// accessors below create their window once and keep it.
void createSecondaryWindows([[maybe_unused]] QWidget* mainWindow)
{
    formProceso();
#if defined(VELUNDA_HAVE_PAYROLL)
    ensureFormRegistroPlanilla(mainWindow);
#endif
#if defined(VELUNDA_HAVE_CASHIER)
    FormImprimirCheque();
#endif
}
