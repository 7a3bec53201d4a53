#include "folders/FoldersWorkPage.h"

#include "folders/TabSheetDigitalizacion.h"
#include "ui/Profiles.h"

using namespace Qt::StringLiterals;

// Choosing REGISTRADOR sets the caption to the user name and shows the page with the rows
// it holds; it loads nothing until the registrar searches.
WorkPage foldersWorkPage()
{
    WorkPage p;
    p.objectName = u"TabSheetDigitalizacion"_s;
    p.index = 2;
    p.profile = profiles::registrador;
    p.captionIsUser = true;
    p.page = [] { return &digitalizacionPage(); };
    return p;
}
