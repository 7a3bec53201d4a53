/*
 * Registers the payroll page as a work page for the responsableKem profile; each hook fetches the
 * registry's single payroll page when it is called.
 */
#include "payroll/PayrollWorkPage.h"

#include "payroll/TabSheetGestionador.h"
#include "ui/Profiles.h"

WorkPage payrollWorkPage()
{
    WorkPage p;
    p.index = mainPage::gestionador;
    p.profile = profiles::responsableKem;
    p.captionIsUser = false;
    p.page = [] { return &payrollPage(); };
    p.enter = [](const std::function<void()>& show) { payrollPage().enterForProfile(show); };
    p.setVolver = [](std::function<void()> volver) { payrollPage().setVolver(std::move(volver)); };
    return p;
}
