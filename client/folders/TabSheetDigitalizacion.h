#pragma once

#include "backend/TemporalCopy.h"
#include "rows/RowSet.h"
#include "ui/GridActions.h"

#include <QString>
#include <QWidget>

namespace Ui { class TabSheetDigitalizacion; }

// Page 2 of the main window: the registrar's folders (profile REGISTRADOR). The folder rows
// of the last search in DBGrid1, the local filter (Edit4, Button1), the two searches, the
// digitization report, and the document actions of each row: view, upload, verify, annul
// and append pages.
//
// An upload copies the chosen file into the "temporal" folder beside the program under its
// upload name and sends the copy; the user's file is removed only once the upload and its
// record were both accepted, and the copy is removed whenever the action does not succeed.
//
// The one instance is the window registry's; the searches fill MemDataset1.
class TabSheetDigitalizacion : public QWidget {
    Q_OBJECT

public:
    explicit TabSheetDigitalizacion(QWidget* parent = nullptr);
    ~TabSheetDigitalizacion() override;

    // The folder row set shown by DBGrid1.
    RowSet MemDataset1;

    // Event handlers, public so that tests drive them exactly as the buttons do.
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void Button1Click();

private:
    void ver();
    void subir();
    void verificar();
    void anular();
    void insertar();
    // The row's code and year when they have the form a file name is built from (9 and 4
    // digits); otherwise a message and false.
    bool codeAndYear(QString& codigoKem, QString& gestion) const;

    Ui::TabSheetDigitalizacion* ui;
    GridActions actions_;
};

// The one digitization page (the window registry's).
TabSheetDigitalizacion& digitalizacionPage();

// The name of a folder's document: "f", the student code and the year, then ".pdf".
QString nombreDocumento(const QString& codigoKem, const QString& gestion);

// The seconds of the upload file name: the local wall-clock date and time counted from
// 1970-01-01 00:00 as if it were UTC.
qint64 localSecondsAsUtc();


