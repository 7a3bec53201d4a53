#pragma once

#include <QString>
#include <QStringView>
#include <QWidget>

#include <functional>

// The pages of the main window's page control PageControl1, index by index: the shell's own
// pages (app/TFormLogout) and the work pages the subsystems add (their *WorkPage.cpp lines).
// A page is inserted before every page of higher index, so this list is the order in which
// PageControl1 holds them.
namespace mainPage {
constexpr int inicio = 0;                    // TabSheetInicio: login
constexpr int roles = 1;                     // TabSheetRoles: profile choice
constexpr int digitalizacion = 2;            // TabSheetDigitalizacion: REGISTRADOR (folders)
constexpr int recuperarContrasena = 3;       // TabSheetRecoperarContrasena: recovery request
constexpr int registroEntregaProducto = 4;   // TabSheetRegistroEntregaProducto: no action selects it
constexpr int cambiarContrasena = 5;         // TabSheetCambiarContrasena: password change
constexpr int pagoCajaCentral = 6;           // TabSheetPagoCajaCentral: CAJA (cashier)
constexpr int gestionador = 7;               // TabSheetGestionador: RESPONSABLE KEM (payroll, holders)
constexpr int comedor = 8;                   // TabSheet1Comedor: COMEDOR (dining)
} // namespace mainPage

// One line of the main window's work-page table: a page that a subsystem adds to the main
// window's page control, and the profile whose choice opens it. A line without a page is a
// profile that opens a window of its own; the main window then stays on the profile page. Each subsystem describes
// its own page (payroll/PayrollWorkPage.h, ...); the shell lists them in app/WindowTable.cpp
// and knows nothing of how a page is built inside.
struct WorkPage {
    int index = -1;                // its index in the main window's page control (mainPage)
    QStringView profile;           // the profile that opens it (ui/Profiles.h)
    bool captionIsUser = false;    // choosing the profile sets the window caption to the user name
    std::function<QWidget*()> page;                         // the page (the registry's instance)
    // The page's objectName, read from the page; empty for a line without a page.
    QString objectName() const { return page ? page()->objectName() : QString(); }
    // Enters the page for its profile: does the page's own work (loading a list, choosing an
    // inner page) around show(), which makes the page current. A failure before show()
    // leaves the profile page shown. Empty: show() alone.
    std::function<void(const std::function<void()>& show)> enter;
    // Gives the page what its "Volver" does (back to the profile page). Empty: no such button.
    std::function<void(std::function<void()> volver)> setVolver;
};
