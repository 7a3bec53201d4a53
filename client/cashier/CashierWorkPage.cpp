#include "cashier/CashierWorkPage.h"

#include "cashier/TabSheetPagoCajaCentral.h"
#include "ui/Profiles.h"

// Choosing CAJA sets the caption to the user name and shows the page as it was left; it
// loads nothing until the cashier queries a month.
WorkPage cashierWorkPage()
{
    WorkPage p;
    p.index = mainPage::pagoCajaCentral;
    p.profile = profiles::caja;
    p.captionIsUser = true;
    p.page = [] { return &cashierPage(); };
    return p;
}
