#pragma once

#include <QString>

class QDialog;
class QPrinter;
class QWidget;
namespace report { struct Document; }

// Every modal interaction of the program goes through the one Dialogs object, so that
// tests can install a scripted double that records what was shown and answers from a
// queue. Production installs QtDialogs.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // An information box with the application title and OK.
    virtual void message(const QString& text) = 0;
    // A warning with OK and Cancel; true only for OK.
    virtual bool confirm(const QString& text) = 0;
    // File dialogs; an empty text when the user cancels.
    virtual QString openFile(const QString& title, const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& filter,
                             const QString& suggestedName) = 0;
    // Shows a window modally and returns its result code (QDialog::Accepted/Rejected).
    virtual int showModal(QDialog* window) = 0;
    // Opens the modal print preview of a report document.
    virtual void preview(const report::Document& document, const QString& title) = 0;
    // The system's print dialog for a document of pageCount pages; true when the user chose
    // to print, the printer then naming the chosen printer, copies and page range.
    virtual bool choosePrinter(QPrinter& printer, int pageCount) = 0;
    // Asks the operating system to open a file with its default application.
    virtual void openDocument(const QString& path) = 0;
    // The general error dialog (OK and Abort); true for OK (ignore), false for Abort.
    virtual bool errorBox(const QString& text) = 0;
};

// The installed Dialogs object. setDialogs does not take ownership.
Dialogs& dialogs();
void setDialogs(Dialogs* d);
