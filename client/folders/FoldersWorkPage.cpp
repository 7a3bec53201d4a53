#include "folders/FoldersWorkPage.h"

#include "folders/TabSheetDigitalizacion.h"
#include "ui/Profiles.h"

// Choosing REGISTRADOR sets the caption to the user name and shows the page with the rows
// it holds; it loads nothing until the registrar searches.
WorkPage foldersWorkPage()
{
    WorkPage p;
    p.index = mainPage::digitalizacion;
    p.profile = profiles::registrador;
    p.captionIsUser = true;
    p.page = [] { return &digitalizacionPage(); };
    return p;
}
