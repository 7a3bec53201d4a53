#pragma once

#include <QString>
#include <QStringView>

#include <functional>

class QWidget;

// One line of the main window's work-page table: a page that a subsystem adds to the main
// window's page control, and the profile whose choice opens it. A line without a page is a
// profile that opens a window of its own; the main window then stays on the profile page. Each subsystem describes
// its own page (payroll/PayrollWorkPage.h, ...); the shell lists them in app/WindowTable.cpp
// and knows nothing of how a page is built inside.
struct WorkPage {
    QString objectName;            // the page's objectName
    int index = -1;                // its index in the main window's page control
    QStringView profile;           // the profile that opens it (ui/Profiles.h)
    bool captionIsUser = false;    // choosing the profile sets the window caption to the user name
    std::function<QWidget*()> page;                         // the page (the registry's instance)
    // Enters the page for its profile: does the page's own work (loading a list, choosing an
    // inner page) around show(), which makes the page current. A failure before show()
    // leaves the profile page shown. Empty: show() alone.
    std::function<void(const std::function<void()>& show)> enter;
    // Gives the page what its "Volver" does (back to the profile page). Empty: no such button.
    std::function<void(std::function<void()> volver)> setVolver;
};
