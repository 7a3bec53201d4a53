#pragma once

#include <QApplication>

#include <functional>

// The program's title, "Sistema de Información del Departamento de Velunda": the title of
// its message boxes and of the general error dialog. It is deliberately not Qt's
// application display name, which Qt would append to every window's caption.
QString applicationTitle();

// The text of the general error dialog for a failure's own text: a full stop is added
// when the text ends in a letter or a digit, then an empty line and the two lines that
// explain the buttons.
QString generalErrorText(const QString& failure);

// Makes Qt's own words Spanish whatever the machine's language: its translations of the
// standard buttons, the file and print dialogs and the rest ("qtbase_es" from Qt's
// translations folder), and, when the system's language is another, the default locale
// Spanish in the system's territory, so that the date pickers name the months in Spanish
// while numbers keep the territory's separators. Returns false when the translations are
// not installed.
bool installSpanishTranslations();

// The application object. Its notify() is the general error handler: whatever an event
// handler throws (a transport failure, a load failure, any std::exception) ends that user
// action and is shown in the error dialog with OK and Abort. OK returns to the window,
// Abort ends the program at once. A SilentAbort ends the action without a dialog.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the general error dialog for a failure's text; ends the program on Abort.
    static void reportFailure(const QString& failure);

    // What Abort does; by default the process ends at once with exit code 1. Tests
    // replace it to observe the choice without dying.
    static void setAbortAction(std::function<void()> action);
};
