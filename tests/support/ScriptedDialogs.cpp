/*
 * Stands in for the program's dialogs in tests: each call appends an entry to log, then answers
 * from its queue through takeFront, which falls back to a default when the queue is empty.
 * Construction installs the object through setDialogs, and destruction reinstalls whatever was
 * current before. Nested instances must therefore end in reverse order of creation.
 */
#include "support/ScriptedDialogs.h"

#include "ui/Showing.h"

#include <QDialog>
#include <QPrinter>

namespace {

// Pops and returns the front of the queue, or the fallback when it is empty; the value is moved
// out before pop_front destroys it.
template <class T>
T takeFront(std::deque<T>& queue, T fallback)
{
    if (queue.empty())
        return fallback;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

} // namespace

ScriptedDialogs::ScriptedDialogs() : previous_(&dialogs())
{
    setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    setDialogs(previous_);
}

QStringList ScriptedDialogs::texts(Shown::Kind kind) const
{
    QStringList out;
    for (const Shown& s : log)
        if (s.kind == kind)
            out << s.text;
    return out;
}

void ScriptedDialogs::message(const QString& text)
{
    log.push_back({Shown::Message, text});
}

bool ScriptedDialogs::confirm(const QString& text)
{
    log.push_back({Shown::Confirm, text});
    return takeFront(confirmAnswers, true);
}

QString ScriptedDialogs::openFile(const QString& title, const QString&)
{
    log.push_back({Shown::OpenFile, title});
    return takeFront(openFileAnswers, QString());
}

QString ScriptedDialogs::saveFile(const QString& title, const QString&, const QString& suggestedName)
{
    log.push_back({Shown::SaveFile, title});
    suggestedNames << suggestedName;
    return takeFront(saveFileAnswers, QString());
}

int ScriptedDialogs::showModal(QDialog* window)
{
    log.push_back({Shown::Modal, window->objectName()});
    // The window's showing, as a real modal showing makes it (its "on activation" work).
    announceShowing(window);
    auto script = takeFront(modalScripts, std::function<int(QDialog*)>());
    const int result = script ? script(window) : int(QDialog::Rejected);
    // A script that closed the window, for instance with accept(), leaves it hidden, so the hiding
    // is announced; a window that is still visible gets no such notice.
    if (!window->isVisible())
        announceHidden(window);
    return result;
}

void ScriptedDialogs::preview(const report::Document& document, const QString& title)
{
    log.push_back({Shown::Preview, title});
#ifdef VELUNDA_TEST_HAS_DOCUMENT
    previews.push_back(document);
#else
    (void)document;
#endif
}

bool ScriptedDialogs::choosePrinter(QPrinter& printer, int)
{
    log.push_back({Shown::Print, printer.docName()});
    auto script = takeFront(printScripts, std::function<bool(QPrinter&)>());
    // An empty queue gives an empty function, so the dialog counts as cancelled.
    return script && script(printer);
}

void ScriptedDialogs::openDocument(const QString& path)
{
    log.push_back({Shown::OpenDocument, path});
}

bool ScriptedDialogs::errorBox(const QString& text)
{
    log.push_back({Shown::ErrorBox, text});
    return takeFront(errorBoxAnswers, true);
}
