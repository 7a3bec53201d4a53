#pragma once

#include <QObject>
#include <QPointer>

#include <QWidget>

// Tells when the user enters a page: the keyboard focus moves into the page from another
// part of the same window by the user's own action (a click, Tab, Backtab or a shortcut).
// A focus change that a message box, a modal window, a popup or a task switch causes when
// it closes (the focus comes back to where it was), or that the program makes itself
// (setFocus from code), is no entry. One application-wide listener serves every watcher.
class PageEntryWatcher : public QObject {
    Q_OBJECT
public:
    explicit PageEntryWatcher(QWidget* page);
    ~PageEntryWatcher() override;

    QWidget* page() const { return page_; }

Q_SIGNALS:
    // The user entered the page. Connect it with connectHandler (ui/Guard.h).
    void entered();

private:
    friend class FocusEntryListener;
    void focusMoved(QWidget* now, int reason);

    QPointer<QWidget> page_;
    QPointer<QWidget> last_;   // the last focus widget seen in the page's window
};
