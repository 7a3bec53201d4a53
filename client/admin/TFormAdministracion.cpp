/*
 * Implements the administration window, a maximised dialog whose menu actions open the user, role,
 * announcement and audit windows. These come from the window registry and are shown modally, each
 * tied to this window as transient parent while it is visible. AbrirAdministracion sets the
 * caption and user name on the registry's single instance before showing it modally. IdUsuario is
 * bound to the login state when the window is built.
 */
#include "admin/TFormAdministracion.h"
#include "ui_TFormAdministracion.h"

#include "admin/TFormBitacora.h"
#include "admin/TFormDetalleComunicado.h"
#include "admin/TFormDetalleRol.h"
#include "admin/TFormDetalleUsuario.h"
#include "backend/Settings.h"
#include "report/Logo.h"
#include "ui/Dialogs.h"
#include "ui/Application.h"
#include "ui/Guard.h"
#include "ui/LoginState.h"
#include "ui/Showing.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QScreen>
#include <QWindow>

using namespace Qt::StringLiterals;

TFormAdministracion::TFormAdministracion(QWidget* parent)
    : QDialog(parent), IdUsuario(loginState().IdUsuario), ui(new Ui::TFormAdministracion)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // Full screen: the whole work area of its screen, also where no window manager
    // maximises it.
    onEachShowing(this, [this] {
        if (QScreen* where = screen())
            setGeometry(where->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    });
    ui->ImageFondo->setPixmap(QPixmap::fromImage(report::logo()));
    connectHandler(ui->Usuarios, &QAction::triggered, this, &TFormAdministracion::UsuariosClick);
    connectHandler(ui->Rol, &QAction::triggered, this, &TFormAdministracion::RolClick);
    connectHandler(ui->Comunicado, &QAction::triggered, this, &TFormAdministracion::ComunicadoClick);
    connectHandler(ui->Bitacora, &QAction::triggered, this, &TFormAdministracion::BitacoraClick);
    connectHandler(ui->Salir, &QAction::triggered, this, &TFormAdministracion::SalirClick);
    connectHandler(ui->AcercaDe, &QAction::triggered, this, &TFormAdministracion::AcercaDeClick);
}

TFormAdministracion::~TFormAdministracion()
{
    delete ui;
}

// The windows of the menu belong to the main window; while they are open from here they
// stand above this full-screen window, also for window managers that stack by owner.
int TFormAdministracion::showAbove(QDialog* window)
{
    if (isVisible()) {
        // Calling winId() forces a native window to be created, so windowHandle() is non-null when
        // the transient parent is set.
        window->winId();
        if (QWindow* handle = window->windowHandle())
            handle->setTransientParent(windowHandle());
    }
    return dialogs().showModal(window);
}

void TFormAdministracion::UsuariosClick()
{
    TFormDetalleUsuario& usuarios = FormDetalleUsuario();
    usuarios.prepareForOpening();
    showAbove(&usuarios);
}

void TFormAdministracion::RolClick()
{
    CargarDetalleRol();
    showAbove(&FormDetalleRol());
}

void TFormAdministracion::ComunicadoClick()
{
    showAbove(&FormDetalleComunicado());
}

void TFormAdministracion::BitacoraClick()
{
    showAbove(&FormBitacora());
}

namespace {

QString acercaDeText()
{
    return u"Acerca de Velunda\n\n"_s + applicationTitle() + u"\nVersión "_s + QStringLiteral(VELUNDA_VERSION)
           + u"\nServicio: "_s + settings().serverBaseUrl;
}

} // namespace

void TFormAdministracion::AcercaDeClick()
{
    dialogs().message(acercaDeText());
}

void TFormAdministracion::SalirClick()
{
    // Rejecting ends the modal loop, so the showModal call in AbrirAdministracion returns.
    reject();
}

TFormAdministracion& FormAdministracion()
{
    return windowRegistry().instance<TFormAdministracion>();
}

void AbrirAdministracion(const QString& usuario, qint32 idUsuario)
{
    TFormAdministracion& window = FormAdministracion();
    // For user "admin" with id 7, the caption is "Administrador del KEM - admin [7]".
    window.setWindowTitle(u"Administrador del KEM - "_s + usuario + u" ["_s + QString::number(idUsuario) + u']');
    window.NombreUsuario = usuario;
    dialogs().showModal(&window);
}
