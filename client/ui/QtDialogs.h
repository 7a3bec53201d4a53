#pragma once

#include "ui/Dialogs.h"

// The production Dialogs: Qt message boxes, file dialogs and the report preview, each
// titled with the application title and parented to the active window.
class QtDialogs : public Dialogs {
public:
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

    // The folder the next file dialog opens in: the last folder a file was chosen in, at
    // first the user's documents folder.
    QString startFolder() const;

private:
    void remember(const QString& chosenPath);

    QString lastFolder_;
};
