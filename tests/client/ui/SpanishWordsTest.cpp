// Qt's own words and the program's file dialogs, as a worker meets them on a machine whose
// language is not Spanish (the test runs under LANG=C).
#include "ui/Application.h"
#include "ui/FileFilters.h"
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QString plain(QString text) { return text.remove(u'&'); }

// Runs act on the file dialog as soon as it is open, then answers it.
void whenFileDialogOpens(std::function<void(QFileDialog&)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*dialog);
                return;
            }
        }
    });
    timer->start();
}

TEST(SpanishWords, QtsStandardWordsAndMonthNamesAreSpanishUnderAnotherLanguage)
{
    ASSERT_NE(QLocale::system().language(), QLocale::Spanish) << "the test runs under LANG=C";
    const QLocale before;
    ASSERT_TRUE(installSpanishTranslations());
    QMessageBox box(QMessageBox::Warning, u"t"_s, u"x"_s, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(plain(box.button(QMessageBox::Ok)->text()), u"Aceptar"_s);
    EXPECT_EQ(plain(box.button(QMessageBox::Cancel)->text()), u"Cancelar"_s);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(plain(dialog.labelText(QFileDialog::Accept)), u"Abrir"_s);
    EXPECT_EQ(QLocale().monthName(8), u"agosto"_s);
    QLocale::setDefault(before);
}

TEST(SpanishWords, FileDialogsStartInTheDocumentsFolderThenWhereTheLastFileWasChosen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"planillas"_s));
    const QString chosen = dir.filePath(u"planillas/folder.pdf"_s);
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QtDialogs dialogs;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString start = dialogs.startFolder();
    EXPECT_EQ(start, QDir(documents).exists() ? documents : QDir::homePath());

    QString openedIn, filter;
    whenFileDialogOpens([&](QFileDialog& d) {
        openedIn = d.directory().absolutePath();
        filter = d.selectedNameFilter();
        // The whole path typed into the name box, as a user may: it does not wait for the
        // dialog's folder listing, which loads in the background and would clear a name
        // selected before it is there.
        d.findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(chosen);
        static_cast<QDialog&>(d).accept();   // QFileDialog::accept, as its Open button does
    });
    EXPECT_EQ(dialogs.openFile(QString(), pdfFileFilter), chosen);
    EXPECT_EQ(QDir(openedIn), QDir(start));
    EXPECT_EQ(filter, u"Documentos PDF (*.pdf)"_s);

    // the next dialog opens where the last file was chosen, with the suggested name
    QString nextIn, name;
    whenFileDialogOpens([&](QFileDialog& d) {
        nextIn = d.directory().absolutePath();
        name = d.findChild<QLineEdit*>(u"fileNameEdit"_s)->text();
        d.reject();
    });
    EXPECT_EQ(dialogs.saveFile(QString(), pdfFileFilter, u"Cheques - Planilla 7 - AGOSTO.pdf"_s), QString());
    EXPECT_EQ(QDir(nextIn), QDir(QFileInfo(chosen).absolutePath()));
    EXPECT_EQ(name, u"Cheques - Planilla 7 - AGOSTO.pdf"_s);
}

} // namespace
