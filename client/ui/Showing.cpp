/*
 * Keeps a window's showing handlers in a hidden child object, found again by its object name, that
 * filters the window's own Show and Hide events. begin runs the handlers only on the first show
 * since the last hide, and announceShowing and announceHidden drive the same state when no real
 * show happens. A window without registered handlers gets no such object, and announcing it does
 * nothing.
 */
#include "ui/Showing.h"

#include "ui/Guard.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <vector>

namespace {

class ShowingHandlers : public QObject {
public:
    explicit ShowingHandlers(QWidget* window) : QObject(window)
    {
        setObjectName(QStringLiteral("velundaShowingHandlers"));
        window->installEventFilter(this);
    }

    // A showing starts at a show and ends at a hide; the handlers run once per showing.
    void begin()
    {
        if (showing_)
            return;
        showing_ = true;
        run();
    }
    void end() { showing_ = false; }

    void run()
    {
        // Copied: a handler may add another.
        const auto current = handlers;
        for (const auto& handler : current)
            runGuarded(handler);
    }

    std::vector<std::function<void()>> handlers;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Spontaneous shows come from the window system, such as restoring a minimised window, and
        // start no showing.
        if (watched == parent() && !event->spontaneous()) {
            if (event->type() == QEvent::Show)
                begin();
            else if (event->type() == QEvent::Hide)
                end();
        }
        // The events always go on to the window.
        return false;
    }

private:
    bool showing_ = false;
};

ShowingHandlers* handlersOf(QWidget* window, bool create)
{
    auto* existing = window->findChild<ShowingHandlers*>(QStringLiteral("velundaShowingHandlers"),
                                                         Qt::FindDirectChildrenOnly);
    if (!existing && create)
        existing = new ShowingHandlers(window);
    return existing;
}

} // namespace

void onEachShowing(QWidget* window, std::function<void()> handler)
{
    handlersOf(window, true)->handlers.push_back(std::move(handler));
}

void announceShowing(QWidget* window)
{
    if (ShowingHandlers* h = handlersOf(window, false))
        h->begin();
}

void announceHidden(QWidget* window)
{
    if (ShowingHandlers* h = handlersOf(window, false))
        h->end();
}
