#pragma once

#include "ui/Dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

#if __has_include("report/Document.h")
#include "report/Document.h"
#define VELUNDA_TEST_HAS_DOCUMENT 1
#endif

// A Dialogs for tests: records everything the program shows, in order, and answers
// questions, file dialogs, error boxes and modal windows from queues. It installs itself
// on construction and puts the previous Dialogs back when destroyed.
//
// An empty queue gives the default answer: confirm -> OK, file dialogs -> cancelled (empty
// text), errorBox -> OK, showModal -> QDialog::Rejected without showing the window.
class ScriptedDialogs : public Dialogs {
public:
    // One entry of the log of everything shown.
    struct Shown {
        enum Kind { Message, Confirm, OpenFile, SaveFile, Modal, Preview, OpenDocument, ErrorBox, Print };
        Kind kind;
        QString text;    // message/question/error text, dialog title, window objectName, path or printed
                     // document's name
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Queues of answers, consumed front first.
    std::deque<bool> confirmAnswers;
    std::deque<QString> openFileAnswers;
    std::deque<QString> saveFileAnswers;
    // The names saveFile() offered, in order.
    QStringList suggestedNames;
    std::deque<bool> errorBoxAnswers;
    std::deque<std::function<int(QDialog*)>> modalScripts;
    // Answers of the print dialog: each sets up the printer as a user would (printer name,
    // pages) and returns whether to print. An empty queue cancels the dialog.
    std::deque<std::function<bool(QPrinter&)>> printScripts;

    // What was shown, in order.
    std::vector<Shown> log;

    // Texts of one kind, in order (message(), confirm() ... texts).
    QStringList texts(Shown::Kind kind) const;
    QStringList messages() const { return texts(Shown::Message); }
    QStringList questions() const { return texts(Shown::Confirm); }
    QStringList errors() const { return texts(Shown::ErrorBox); }
    QStringList openedDocuments() const { return texts(Shown::OpenDocument); }

#ifdef VELUNDA_TEST_HAS_DOCUMENT
    // Copies of the documents given to preview(), with their titles in log.
    std::vector<report::Document> previews;
#endif

    void message(const QString& text) override;
    bool confirm(const QString& text) override;
    QString openFile(const QString& title, const QString& filter) override;
    QString saveFile(const QString& title, const QString& filter,
                     const QString& suggestedName) override;
    int showModal(QDialog* window) override;
    void preview(const report::Document& document, const QString& title) override;
    bool choosePrinter(QPrinter& printer, int pageCount) override;
    void openDocument(const QString& path) override;
    bool errorBox(const QString& text) override;

private:
    Dialogs* previous_;
};
