#pragma once

#include "ui/WorkPage.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

class QComboBox;
class QLineEdit;
class QStackedWidget;

namespace Ui { class TFormLogout; }

// The main window: one page control without tabs whose pages are the login, the profile
// choice, the password recovery and one work page per profile. Closing it ends the
// program. Work pages built by the subsystems are inserted at their place in the fixed
// page order; a page that is not built is simply absent.
class TFormLogout : public QMainWindow {
    Q_OBJECT

public:
    // With WorkPages::Later the caller adds the work pages with addWorkPages(), so that
    // the login page can paint before they are built.
    enum class WorkPages { Now, Later };
    explicit TFormLogout(QWidget* parent = nullptr);
    explicit TFormLogout(WorkPages workPages, QWidget* parent = nullptr);
    ~TFormLogout() override;

    // The login state (the shared object of ui/LoginState.h).
    qint32& IdUsuario;
    QString& Usuario;
    bool& Procesando;

    // The shell's own pages of PageControl1 (their indexes and the work pages' are the
    // mainPage list of ui/WorkPage.h).
    static const QString TabSheetInicio;                    // login
    static const QString TabSheetRoles;                     // profile choice
    static const QString TabSheetRecoperarContrasena;       // recovery request
    static const QString TabSheetRegistroEntregaProducto;   // no action selects it
    static const QString TabSheetCambiarContrasena;         // password change

    QStackedWidget* PageControl1() const;
    // The page with that objectName, or null when it is not built.
    QWidget* page(const QString& name) const;
    // Adds a work page at its index in the page order, before the pages of higher index.
    void insertPage(QWidget* page, int index);
    // Selects a page; an absent page leaves the current one.
    void showPage(const QString& name);
    QString currentPageName() const;
    // Builds the work pages of the work-page table and inserts them at their place.
    void addWorkPages();
    // Adds one line of the work-page table: its page (if any) and its profile.
    void addWorkPage(const WorkPage& work);

    // The profiles of the logged-in user, as listed in ComboBox1.
    QStringList Perfiles() const;

    // Event handlers, public so that tests drive them exactly as the buttons do.
    void SpeedButton1Click();   // "Iniciar": login
    void SpeedButton2Click();   // "Salir"
    void SpeedButton3Click();   // eye: show or mask the password
    void SpeedButton4Click();   // "¿Olvidaste tu contraseña?"
    void SpeedButton5Click();   // "Aceptar": act on the chosen profile
    void SpeedButton6Click();   // "Cancelar": back to the login page
    void SpeedButton7Click();   // "Restablecer contraseña": ask the service for a mailed code
    void SpeedButton8Click();   // "Volver Inicio"
    void SpeedButton9Click();   // "Restablecer contraseña": change the password
    void SpeedButton10Click();  // "Cancelar"

    // The service answered that the session is over: back to the login page without
    // sending anything (ServiceRefusals).
    void sessionEndedByService();

Q_SIGNALS:
    // The main window was shown and its first page painted.
    void firstPainted();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLook();
    // Ends the service session of the last login, if one is open: "/cerrarSesion.php",
    // then the cookie jar is emptied. A service that cannot be reached or that knows no
    // such endpoint changes nothing here.
    void endServiceSession();
    // Makes a recovery code, mails it through the workstation's own mail account and
    // registers it ("/colocarCodigoRecuperacion.php"), for a service that does not mail
    // codes itself; then the change page.
    void mailOwnCode(const QString& correo);
    // The change page with empty boxes and the focus in the code box.
    void showChangePage();

    Ui::TFormLogout* ui;
    bool painted_ = false;
    bool sessionOpen_ = false;
    bool workPagesAdded_ = false;
    std::vector<WorkPage> pages_;   // the lines whose profiles this window acts on
};

// The one main window (the window registry's main window), or null.
TFormLogout* FormLogout();

// A new recovery code: ten decimal digits, 1000000000 to 9999999999, from the operating
// system's cryptographically secure random source.
QString NuevoCodigoRecuperacion();
