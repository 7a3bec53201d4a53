#include "ui/Application.h"

#include "ui/Dialogs.h"
#include "ui/GridExportDialogs.h"
#include "ui/Guard.h"
#include "ui/SilentAbort.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>
#include <exception>

namespace {

std::function<void()>& abortAction()
{
    static std::function<void()> action = [] { std::_Exit(1); };
    return action;
}

} // namespace

bool installSpanishTranslations()
{
    const QLocale system = QLocale::system();
    if (system.language() != QLocale::Spanish)
        QLocale::setDefault(QLocale(QLocale::Spanish, system.territory()));
    static QTranslator* qtWords = nullptr;   // lives as long as the program
    if (qtWords)
        return true;
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    qtWords = translator;
    return true;
}

QString applicationTitle()
{
    return QStringLiteral("Sistema de Información del Departamento de Velunda");
}

QString generalErrorText(const QString& failure)
{
    QString text = failure;
    if (!text.isEmpty()) {
        const QChar last = text.back();
        if (last.isLetter() || last.isDigit())
            text += u'.';
    }
    text += QStringLiteral("\n\nPress OK to ignore and risk data corruption.\n"
                           "Press Abort to kill the program.");
    return text;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Every grid of the program offers its rows as a spreadsheet.
    installGridExport();
}

void Application::reportFailure(const QString& failure)
{
    if (!dialogs().errorBox(generalErrorText(failure)))
        abortAction()();
}

void Application::setAbortAction(std::function<void()> action)
{
    abortAction() = std::move(action);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // The last net: handlers run under their own guard (ui/Guard.h); what escapes one is
    // reported here the same way.
    bool result = true;
    if (runGuarded([&] { result = QApplication::notify(receiver, event); }))
        return result;
    // The event counts as handled: the rest of the user action is skipped.
    return true;
}
