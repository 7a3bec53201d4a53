#include "ui/Application.h"

#include "ui/Dialogs.h"
#include "ui/SilentAbort.h"

#include <cstdlib>
#include <exception>

namespace {

std::function<void()>& abortAction()
{
    static std::function<void()> action = [] { std::_Exit(1); };
    return action;
}

} // namespace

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

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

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
    try {
        return QApplication::notify(receiver, event);
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        reportFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        reportFailure(QStringLiteral("Unknown failure"));
    }
    // The event counts as handled: the rest of the user action is skipped.
    return true;
}
