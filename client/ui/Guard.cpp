/*
 * Runs UI handlers behind one failure boundary. SilentAbort ends a handler quietly, and any other
 * exception is reported through Application::reportFailure.
 */
#include "ui/Guard.h"

#include "ui/Application.h"
#include "ui/SilentAbort.h"

#include <exception>

bool runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        Application::reportFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        Application::reportFailure(QStringLiteral("Unknown failure"));
    }
    return false;
}

bool runGuardedFilter(const std::function<bool()>& filter)
{
    // This stays true when the filter throws, so the event is consumed.
    bool handled = true;
    runGuarded([&] { handled = filter(); });
    return handled;
}
