#pragma once

#include <QDialog>
#include <QString>
#include <QtGlobal>

namespace Ui { class TFormAdministracion; }

// The administration window of the ADMINISTRADOR profile: a full-screen window whose only
// content is its menu, leading to the user accounts, the roles, the announcements and the
// audit trail.
// Every window it opens is kept above it.
class TFormAdministracion : public QDialog {
    Q_OBJECT

public:
    explicit TFormAdministracion(QWidget* parent = nullptr);
    ~TFormAdministracion() override;

    // The logged-in user: IdUsuario is the shared login state's (ui/LoginState.h), so it
    // follows every login; the announcements are written in its name. NombreUsuario is
    // set by the profile choice.
    qint32& IdUsuario;
    QString NombreUsuario;

    void UsuariosClick();
    void RolClick();
    void ComunicadoClick();
    void BitacoraClick();
    void SalirClick();
    // Ayuda > Acerca de: the program, its version and the service it talks to.
    void AcercaDeClick();

private:
    int showAbove(QDialog* window);

    Ui::TFormAdministracion* ui;
};

// The one administration window (the window registry's).
TFormAdministracion& FormAdministracion();

// The ADMINISTRADOR profile: caption "Administrador del KEM - <user> [<id>]", the user's
// name, shown modally over the profile page.
void AbrirAdministracion(const QString& usuario, qint32 idUsuario);
