/*
 * Holds the dining hall page. It declares the columns of MemDatasetComedor from one field table,
 * shows them in DBGrid6 and wires three buttons: "Volver" through the callback the main window
 * sets, the date-range dialog that fills the row set, and a preview of the row set through the
 * diner report. The same table also yields the load keys and the row-number column the date-range
 * dialog uses. Adding a field there therefore reaches both the row set and the loader, while the
 * grid's columns are listed separately in the constructor.
 */
#include "dining/TabSheet1Comedor.h"
#include "ui_TabSheet1Comedor.h"

#include "dining/TFormReporteComedor.h"
#include "dining/TFormReporteComensalesRecibieron.h"
#include "report/Logo.h"
#include "rows/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The diner row set's fields, each named once.
namespace field {
const QString facultad = u"facultad"_s;
const QString carrera = u"carrera"_s;
const QString a = u"a"_s;   // surnames
const QString n = u"n"_s;   // given names
const QString codigo = u"codigo"_s;
const QString fecha = u"fecha"_s;
const QString hora = u"hora"_s;
const QString biometrico = u"biometrico"_s;
const QString nro = u"nro"_s;
}  // namespace field

// In row set order, with the size in bytes of each; nro is the client's row number.
const RowSet::TextColumn kFields[] = {
    {field::facultad, 200}, {field::carrera, 200}, {field::a, 200},         {field::n, 200},   {field::codigo, 80},
    {field::fecha, 80},     {field::hora, 50},     {field::biometrico, 50}, {field::nro, 20},
};

}  // namespace

KeyMap dinerKeys()
{
    KeyMap keys;
    // Every field but nro becomes a key filled from the answer member of its own name, so the 9
    // fields give 8 keys; nro is left to the loader's row numbering.
    for (const RowSet::TextColumn& column : kFields)
        if (column.name != field::nro)
            keys.emplace_back(column.name.toString(), column.name.toString());
    return keys;
}

QString dinerRowNumberColumn()
{
    return field::nro;
}

TabSheet1Comedor::TabSheet1Comedor(QWidget* parent) : QWidget(parent), ui(new Ui::TabSheet1Comedor)
{
    look::paintPageBackground(this);

    MemDatasetComedor.setObjectName(u"MemDatasetComedor"_s);
    // Columns are declared before the grid is bound to the row set at setRowSet below.
    MemDatasetComedor.addTextColumns(kFields);
    MemDatasetComedor.keepWhole({field::codigo});

    ui->setupUi(this);
    ui->ImageLogoComedor->setPixmap(
        QPixmap::fromImage(report::logo()).scaledToHeight(46, Qt::SmoothTransformation));
    ui->BitBtn7->setIcon(programIcon(Image::Volver));
    ui->ToolButton7->setIcon(programIcon(Image::Buscar));
    ui->ToolButton16->setIcon(programIcon(Image::Imprimir));

    // The grid lists nro first, though it comes last in kFields; the grid's order is independent
    // of the row set's.
    columns_ = GridActions({
        dataColumn(field::nro, u"Nro"_s, -1),
        nameColumn(field::facultad, u"Facultad"_s, 200),
        nameColumn(field::carrera, u"Carrera"_s, 200),
        nameColumn(field::a, u"Apellidos"_s, 200),
        nameColumn(field::n, u"Nombres"_s, 200),
        dataColumn(field::codigo, u"Kem"_s, 80),
        dataColumn(field::fecha, u"Fecha"_s, 100),
        dataColumn(field::hora, u"Hora"_s, 80),
        dataColumn(field::biometrico, u"Biometrico"_s, 50),
    });
    ui->DBGrid6->setRowSet(&MemDatasetComedor);
    columns_.attach(ui->DBGrid6, this);

    look::applyFocusRing(this);

    connectHandler(ui->BitBtn7, &QToolButton::clicked, this, &TabSheet1Comedor::BitBtn7Click);
    connectHandler(ui->ToolButton7, &QToolButton::clicked, this, &TabSheet1Comedor::ToolButton7Click);
    connectHandler(ui->ToolButton16, &QToolButton::clicked, this, &TabSheet1Comedor::ToolButton16Click);
}

TabSheet1Comedor::~TabSheet1Comedor()
{
    delete ui;
}

void TabSheet1Comedor::setVolver(std::function<void()> volver)
{
    volver_ = std::move(volver);
}

void TabSheet1Comedor::BitBtn7Click()
{
    // Without a callback the button does nothing.
    if (volver_)
        volver_();
}

void TabSheet1Comedor::ToolButton7Click()
{
    // Opens the date-range dialog modally; a successful search there replaces the rows of
    // MemDatasetComedor.
    dialogs().showModal(&FormReporteComensalesRecibieron());
}

void TabSheet1Comedor::ToolButton16Click()
{
    // Prints whatever the row set holds at the click, even when it is empty, with the click's time
    // as the print time.
    dialogs().preview(FormReporteComedor().prepare(MemDatasetComedor), u"Reporte de comensales"_s);
}

TabSheet1Comedor& diningPage()
{
    return windowRegistry().instance<TabSheet1Comedor>();
}
