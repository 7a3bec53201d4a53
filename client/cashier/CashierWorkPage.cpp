#include "cashier/CashierWorkPage.h"

#include "cashier/TabSheetPagoCajaCentral.h"
#include "ui/Profiles.h"

using namespace Qt::StringLiterals;

// Choosing CAJA sets the caption to the user name and shows the page as it was left; it
// loads nothing until the cashier queries a month.
WorkPage cashierWorkPage()
{
    WorkPage p;
    p.objectName = u"TabSheetPagoCajaCentral"_s;
    p.index = 6;
    p.profile = profiles::caja;
    p.captionIsUser = true;
    p.page = [] { return &cashierPage(); };
    return p;
}
