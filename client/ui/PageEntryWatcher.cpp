#include "ui/PageEntryWatcher.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

// The one application-wide listener: it sees every focus-in with its reason and hands it
// to the watchers of that window.
class FocusEntryListener : public QObject {
public:
    static FocusEntryListener& get()
    {
        static FocusEntryListener* listener = [] {
            auto* l = new FocusEntryListener;
            l->setParent(qApp);
            qApp->installEventFilter(l);
            return l;
        }();
        return *listener;
    }

    std::vector<PageEntryWatcher*> watchers;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const int reason = static_cast<QFocusEvent*>(event)->reason();
            const auto current = watchers;   // a watcher's handler may add or remove watchers
            for (PageEntryWatcher* w : current) {
                if (std::find(watchers.begin(), watchers.end(), w) != watchers.end())
                    w->focusMoved(widget, reason);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

PageEntryWatcher::PageEntryWatcher(QWidget* page) : QObject(page), page_(page)
{
    FocusEntryListener::get().watchers.push_back(this);
}

PageEntryWatcher::~PageEntryWatcher()
{
    auto& all = FocusEntryListener::get().watchers;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void PageEntryWatcher::focusMoved(QWidget* now, int reason)
{
    if (!page_ || !now || now->window() != page_->window())
        return;
    // Focus given back when a box, a modal window, a popup or another program closes is no
    // move at all: it may pass through any widget of the window on its way back, so it
    // neither enters the page nor counts as having left it.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    const QPointer<QWidget> previous = last_;
    last_ = now;
    const bool inside = now == page_ || page_->isAncestorOf(now);
    const bool wasInside = previous && (previous == page_ || page_->isAncestorOf(previous));
    if (!inside || wasInside)
        return;
    // Only the user's own move enters the page; a focus the program sets does not.
    if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason)
        Q_EMIT entered();
}
