#include "dining/DiningWorkPage.h"

#include "dining/TabSheet1Comedor.h"
#include "ui/Profiles.h"

WorkPage diningWorkPage()
{
    WorkPage p;
    p.index = mainPage::comedor;
    p.profile = profiles::comedor;
    p.captionIsUser = true;
    p.page = [] { return &diningPage(); };
    // Choosing the profile loads nothing: the list keeps what the last query brought.
    p.setVolver = [](std::function<void()> volver) { diningPage().setVolver(std::move(volver)); };
    return p;
}
