#include "app/SecondaryWindows.h"

#if defined(VELUNDA_HAVE_PAYROLL)
#include "payroll/TFormRegistroPlanilla.h"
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
// TFormReporteComedor. Each window that is built is created here at its place.
void createSecondaryWindows([[maybe_unused]] QWidget* mainWindow)
{
#if defined(VELUNDA_HAVE_PAYROLL)
    ensureFormRegistroPlanilla(mainWindow);
#endif
}
