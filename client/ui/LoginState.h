#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The login state of the main window (its public fields IdUsuario, Usuario and
// Procesando). It lives here so that the subsystem pages, which sit below the main
// window, can read it; the main window exposes the same object.
struct LoginState {
    qint32 IdUsuario = 0;        // id of the logged-in user; 0 before the first login
    QString Usuario;             // user name as typed at login
    bool Procesando = false;     // busy flag of the payroll page
    QStringList Perfiles;        // the profiles granted at the last login, in list order
};

LoginState& loginState();
