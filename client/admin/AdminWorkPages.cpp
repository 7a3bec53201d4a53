/*
 * Builds the main window's work-page entries for the two administration profiles. Each entry's
 * enter callback ignores the function it is given and opens its profile's window modally.
 */
#include "admin/AdminWorkPages.h"

#include "admin/TFormAdministracion.h"
#include "admin/TFormDetalleComunicado.h"
#include "ui/Dialogs.h"
#include "ui/LoginState.h"
#include "ui/Profiles.h"

WorkPage administradorWorkPage()
{
    WorkPage p;
    p.profile = profiles::administrador;
    p.enter = [](const std::function<void()>&) {
        AbrirAdministracion(loginState().Usuario, loginState().IdUsuario);
    };
    return p;
}

WorkPage comunicadorWorkPage()
{
    WorkPage p;
    p.profile = profiles::comunicador;
    p.enter = [](const std::function<void()>&) { dialogs().showModal(&FormDetalleComunicado()); };
    return p;
}
