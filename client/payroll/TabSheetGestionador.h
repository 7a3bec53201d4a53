#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class RowSet;
class DataGrid;
class QLabel;
class QStackedWidget;
class QFrame;
class QToolButton;

namespace Ui { class TabSheetGestionador; }

// Page 7 of the main window: the work place of the RESPONSABLE KEM profile. A top band
// with the logo and the waiting label, a column of buttons on the left and the inner page
// control PageControl2, whose page "planillas" lists the payrolls in DBGrid5 and runs the
// payroll commands from its action cells.
//
// There is one instance (the main window's page); the free procedures below act on it.
class TabSheetGestionador : public QWidget {
    Q_OBJECT

public:
    explicit TabSheetGestionador(QWidget* parent = nullptr);
    ~TabSheetGestionador() override;

    // The page instance the free procedures work on (the last one constructed).
    static TabSheetGestionador* instance();

    // The payroll row set shown by DBGrid5.
    RowSet& MemDatasetPlanilla() const;

    QLabel* LabelProcesando() const;
    QToolButton* BitBtn5() const;          // "Planilla"
    QToolButton* BitBtn8() const;          // "Becario"
    QToolButton* BitBtn4() const;          // "Calendario"
    QToolButton* BitBtn3() const;          // "Volver"
    QStackedWidget* PageControl2() const;
    QWidget* planillas() const;
    QFrame* ToolBar6() const;
    QToolButton* ToolButton8() const;
    DataGrid* DBGrid5() const;

    // Event handlers, public so that tests can drive them exactly as the widgets do.
    void BitBtn5Click();
    void ToolButton8Click();
    void PlanillasEnter();
    void DBGrid5CellClick(const QString& fieldName);
    void DBGrid5TitleClick(const QString& fieldName);

Q_SIGNALS:
    // "Volver": the main window goes back to its profile page.
    void volverClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    bool insidePlanillas(const QWidget* w) const;

    std::unique_ptr<RowSet> rows_;
    Ui::TabSheetGestionador* ui;
    QPointer<QWidget> lastFocus_;          // last focus widget seen in this page's window
};

// Reloads MemDatasetPlanilla from "/cargarPlanilla.php". A transport or parse failure is
// not handled here: it reaches the application's general error handler.
void CargarPlanilla();

// Processing command for the current payroll row ("/cargarDatosDeCaja.php").
void CargarDatosDeCaja();

// Verify and annul commands; both reload the list afterwards, also when the post failed.
void VerificarPlanilla(const QString& idPlanilla);
void AnularPlanilla(const QString& idPlanilla, const QString& numeroPlanilla,
                    const QString& estadoPlanilla);
