#pragma once

#include "report/Document.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace report {

class PageView;

// The modal print preview of a report: page navigation, zoom, printing through the system's
// print dialog and export to PDF through a save dialog. Only the pages in view are drawn.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    PreviewDialog(const Document& document, const QString& title, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    const Document& document() const { return document_; }
    int currentPage() const;          // 0-based page at the top of the view
    void goToPage(int index);
    // Zoom factor relative to 96 dpi; 0 means "fit the page width".
    void setZoom(double factor);
    double zoom() const;

    // Writes the document as PDF to path. Returns false and leaves an existing file at path
    // untouched when writing fails; errorText then says why.
    bool exportPdf(const QString& path, QString* errorText = nullptr);
    // Asks for a printer and prints the chosen pages at the report's own paper size and
    // positions: the whole sheet from its corner, never scaled to fit nor given margins.
    void print();

    // How the export asks for the file: (caption, filter, suggested file name) to the chosen
    // path, empty when the user cancels. The program's file dialogs install theirs; without
    // one the export asks with a plain save dialog.
    using SaveFileChooser = std::function<QString(const QString&, const QString&, const QString&)>;
    void setSaveFileChooser(SaveFileChooser chooser) { chooseSaveFile_ = std::move(chooser); }
    // How printing asks for the printer: fills in the printer for a document of that many
    // pages and returns false when the user cancels. The program's dialogs install theirs;
    // without one the system's print dialog asks.
    using PrinterChooser = std::function<bool(QPrinter&, int)>;
    void setPrinterChooser(PrinterChooser chooser) { choosePrinter_ = std::move(chooser); }
    // The file name the export suggests: the window title, without the characters a file
    // name cannot hold, and ".pdf".
    QString suggestedFileName() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void exportPdfInteractive();
    void updatePageLabel();

    Document document_;
    PageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QLabel* status_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    bool fitWidth_ = false;          // the zoom follows the width of the window
    SaveFileChooser chooseSaveFile_;
    PrinterChooser choosePrinter_;
};

}  // namespace report
