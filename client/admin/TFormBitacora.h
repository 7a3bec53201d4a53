#pragma once

#include "report/Document.h"
#include "report/Layout.h"
#include "report/loader/ReportLoader.h"
#include "rows/RowSet.h"
#include "ui/GridActions.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QString>

namespace Ui { class TFormBitacora; }

// "Bitácora": the service's audit trail between two dates (both included), of every user or
// of one, newest first, and its print. The range starts as the current month; the window
// keeps its last search between showings.
class TFormBitacora : public QDialog {
    Q_OBJECT

public:
    explicit TFormBitacora(QWidget* parent = nullptr);
    ~TFormBitacora() override;

    // The rows of the last search; no rows after a search that found none or failed.
    RowSet MemDataset1;
    report::Layout RLReport1;

    void Button1Click();   // "Buscar"
    void Button2Click();   // "Imprimir"
    void Button3Click();   // "Cerrar"

    // The print of the rows on screen, headed by the range and user they were searched with.
    report::Document prepare(const QDateTime& printedAt = QDateTime::currentDateTime()) const;

private:
    void showSearch(const report::ReportLoad& load);

    Ui::TFormBitacora* ui;
    GridActions actions_;
    // What the rows on screen were searched with.
    QDate desde_;
    QDate hasta_;
    QString usuario_;
};

// The one audit trail window (the window registry's).
TFormBitacora& FormBitacora();

// Loads the audit rows from "/detalleBitacora.php" into the window's row set: the rows of
// the answer, or none at all after "negativo", an empty answer or a failure (never a part of
// an answer or the rows of an earlier search). An empty user name asks for every user.
report::ReportLoad CargarDetalleBitacora(const QDate& desde, const QDate& hasta, const QString& usuario);
