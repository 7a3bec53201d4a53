/*
 * Implements Dialogs with Qt's modal boxes: each call blocks in exec() until the user answers,
 * parented to whatever window is active at that moment and titled with applicationTitle(). The
 * file dialogs share one remembered folder: openFile and saveFile record the folder of a chosen
 * path, and startFolder offers it while it is still a directory, else the documents folder, else
 * home. The preview is compiled in only when its header exists; without it preview throws
 * std::logic_error.
 */
#include "ui/QtDialogs.h"

#include "ui/Application.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QMessageBox>
#include <QPrintDialog>
#include <QUrl>

#include <stdexcept>

#if __has_include("report/PreviewDialog.h")
#include "report/PreviewDialog.h"
#define VELUNDA_HAS_PREVIEW 1
#endif

namespace {

QWidget* parentWindow()
{
    // Null when none of the program's windows is active; the dialogs are then top-level windows.
    return QApplication::activeWindow();
}

QString title()
{
    return applicationTitle();
}

} // namespace

void QtDialogs::message(const QString& text)
{
    QMessageBox box(QMessageBox::Information, title(), text, QMessageBox::Ok, parentWindow());
    box.exec();
}

bool QtDialogs::confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title(), text, QMessageBox::Ok | QMessageBox::Cancel,
                    parentWindow());
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    // Only Ok confirms; Escape or closing the box gives Cancel and so false.
    return box.exec() == QMessageBox::Ok;
}

QString QtDialogs::startFolder() const
{
    // A remembered folder that has since been deleted or moved is skipped.
    if (!lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir())
        return lastFolder_;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

void QtDialogs::remember(const QString& chosenPath)
{
    // A cancelled dialog returns an empty path and keeps the last folder; a chosen /data/a.pdf
    // stores /data.
    if (!chosenPath.isEmpty())
        lastFolder_ = QFileInfo(chosenPath).absolutePath();
}

QString QtDialogs::openFile(const QString& caption, const QString& filter)
{
    const QString path = QFileDialog::getOpenFileName(parentWindow(), caption, startFolder(), filter);
    remember(path);
    return path;
}

QString QtDialogs::saveFile(const QString& caption, const QString& filter,
                            const QString& suggestedName)
{
    const QString path = QFileDialog::getSaveFileName(parentWindow(), caption,
                                                      QDir(startFolder()).filePath(suggestedName), filter);
    remember(path);
    return path;
}

int QtDialogs::showModal(QDialog* window)
{
    return window->exec();
}

void QtDialogs::preview(const report::Document& document, const QString& caption)
{
#ifdef VELUNDA_HAS_PREVIEW
    report::PreviewDialog dlg(document, caption, parentWindow());
    // Both choosers route back through this object, so saving from the preview shares the
    // remembered folder.
    dlg.setSaveFileChooser([this](const QString& saveCaption, const QString& filter, const QString& name) {
        return saveFile(saveCaption, filter, name);
    });
    dlg.setPrinterChooser([this](QPrinter& printer, int pageCount) { return choosePrinter(printer, pageCount); });
    dlg.exec();
#else
    (void)document;
    (void)caption;
    throw std::logic_error("The report preview is not available in this build");
#endif
}

bool QtDialogs::choosePrinter(QPrinter& printer, int pageCount)
{
    QPrintDialog dialog(&printer, parentWindow());
    // The print dialog's page range is limited to the report's pages.
    dialog.setMinMax(1, pageCount);
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogs::openDocument(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDialogs::errorBox(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok | QMessageBox::Abort,
                    parentWindow());
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // Only Abort returns false; Enter, Escape and Ok all mean carry on.
    return box.exec() != QMessageBox::Abort;
}
