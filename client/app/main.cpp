// The program: sets the application up, creates the main window and then the secondary
// windows, and runs the event loop until the main window closes.
#include "app/ServiceRefusals.h"
#include "app/StoreSmtpPasswordCommand.h"
#include "app/TFormLogout.h"
#include "app/WindowTable.h"
#include "backend/Settings.h"
#include "backend/Transport.h"
#include "ui/Application.h"
#include "ui/Guard.h"
#include "ui/Look.h"
#include "ui/QtDialogs.h"
#include "ui/WaitBox.h"
#include "ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QScreen>
#include <QTimer>
#include <curl/curl.h>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    initTransport();

    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--store-smtp-password") == 0) {
            QCoreApplication core(argc, argv);
            QCoreApplication::setApplicationName(u"Velunda"_s);
            const int rc = StoreSmtpPasswordCommand();
            curl_global_cleanup();
            return rc;
        }
    }

    Application app(argc, argv);
    QCoreApplication::setOrganizationName(u"Velunda"_s);
    QCoreApplication::setApplicationName(u"Velunda"_s);
    // Disabled buttons and boxes look disabled in every window.
    QApplication::setPalette(look::withDisabledLook(QApplication::palette()));
    // Qt's own words (message box buttons, file dialogs, month names) in Spanish, whatever
    // the machine's language.
    if (!installSpanishTranslations())
        std::fprintf(stderr, "velunda: Qt's Spanish translations (qtbase_es) are not installed\n");
    try {
        loadSettings(QCoreApplication::arguments());
    } catch (const SettingsError& e) {
        std::fprintf(stderr, "velunda: %s\n", e.what());
        curl_global_cleanup();
        return 2;
    }

    // Requests keep the windows painting and offer "Cancelar" when the service is slow.
    WaitBoxWaiter waitBox;
    setTransferWaiter(&waitBox);

    QtDialogs qtDialogs;
    setDialogs(&qtDialogs);

    // A request the service refuses (session over, not allowed) is told and ends the action.
    ServiceRefusals refusals;
    setServiceRefusalHandler(&refusals);

    int rc = 0;
    {
        // The login page paints first; the work pages and the secondary windows are built
        // right after that, before the user can act on the page.
        TFormLogout formLogout(TFormLogout::WorkPages::Later);
        if (QCoreApplication::arguments().contains(u"--exit-when-shown"_s)) {
            // For start-up timing: leave as soon as the login page has been painted.
            connectHandler(&formLogout, &TFormLogout::firstPainted, &app, [] { QCoreApplication::exit(0); });
        } else {
            connectHandler(&formLogout, &TFormLogout::firstPainted, &formLogout, [&formLogout] {
                formLogout.addWorkPages();
                createSecondaryWindows();
            });
        }

        // Fill the screen also where no window manager maximises the window.
        if (const QScreen* screen = formLogout.screen())
            formLogout.setGeometry(screen->availableGeometry());
        formLogout.showMaximized();
        rc = QCoreApplication::exec();
        windowRegistry().clear();
    }
    setServiceRefusalHandler(nullptr);
    setTransferWaiter(nullptr);
    curl_global_cleanup();
    return rc;
}
