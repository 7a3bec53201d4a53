#include "dining/DiningWorkPage.h"

#include "dining/TabSheet1Comedor.h"
#include "ui/Profiles.h"

using namespace Qt::StringLiterals;

WorkPage diningWorkPage()
{
    WorkPage p;
    p.objectName = u"TabSheet1Comedor"_s;
    p.index = 8;
    p.profile = profiles::comedor;
    p.captionIsUser = true;
    p.page = [] { return &diningPage(); };
    // Choosing the profile loads nothing: the list keeps what the last query brought.
    p.setVolver = [](std::function<void()> volver) { diningPage().setVolver(std::move(volver)); };
    return p;
}
