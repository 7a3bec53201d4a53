#pragma once

#include <QCursor>
#include <QGuiApplication>

// Shows the wait cursor while a blocking request or a long piece of work runs, and puts
// the previous cursor back however the scope is left.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
