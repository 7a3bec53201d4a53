/*
 * Carries out the two refusal reactions. Each shows its fixed text through dialogs() and then
 * throws SilentAbort, which stops the user's action at that point. sessionEnded also closes every
 * visible top-level window other than the main window, then hands the main window its
 * session-ended step.
 */
#include "app/ServiceRefusals.h"

#include "app/TFormLogout.h"
#include "ui/Dialogs.h"
#include "ui/SilentAbort.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <vector>

using namespace Qt::StringLiterals;

const QString ServiceRefusals::sessionEndedText = u"Su sesión terminó. Vuelva a iniciar sesión."_s;
const QString ServiceRefusals::notPermittedText = u"No tiene permiso para esta operación."_s;

void ServiceRefusals::sessionEnded()
{
    dialogs().message(sessionEndedText);
    TFormLogout* main = FormLogout();
    // Every other window goes; a modal one leaves its event loop as with Cancelar.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible())
            windows.emplace_back(w);
    for (const QPointer<QWidget>& w : windows) {
        if (!w)
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(w.data()))
            dialog->reject();
        else
            w->close();
    }
    if (main)
        main->sessionEndedByService();
    throw SilentAbort{};
}

void ServiceRefusals::notPermitted()
{
    dialogs().message(notPermittedText);
    throw SilentAbort{};
}
