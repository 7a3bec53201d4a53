#include "ui/Dialogs.h"

#include "ui/QtDialogs.h"

namespace {
Dialogs* installed = nullptr;
}

Dialogs& dialogs()
{
    if (!installed) {
        // Until something else is installed the program talks through Qt's own dialogs.
        static QtDialogs qtDialogs;
        return qtDialogs;
    }
    return *installed;
}

void setDialogs(Dialogs* d)
{
    installed = d;
}
