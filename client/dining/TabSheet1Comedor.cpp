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

TabSheet1Comedor::TabSheet1Comedor(QWidget* parent) : QWidget(parent), ui(new Ui::TabSheet1Comedor)
{
    look::paintPageBackground(this);

    MemDatasetComedor.setObjectName(u"MemDatasetComedor"_s);
    MemDatasetComedor.addTextColumn(u"facultad"_s, 200);
    MemDatasetComedor.addTextColumn(u"carrera"_s, 200);
    MemDatasetComedor.addTextColumn(u"a"_s, 200);
    MemDatasetComedor.addTextColumn(u"n"_s, 200);
    MemDatasetComedor.addTextColumn(u"codigo"_s, 80);
    MemDatasetComedor.addTextColumn(u"fecha"_s, 80);
    MemDatasetComedor.addTextColumn(u"hora"_s, 50);
    MemDatasetComedor.addTextColumn(u"biometrico"_s, 50);
    MemDatasetComedor.addTextColumn(u"nro"_s, 20);
    MemDatasetComedor.keepWhole({u"codigo"});

    ui->setupUi(this);
    ui->ImageLogoComedor->setPixmap(
        QPixmap::fromImage(report::logo()).scaledToHeight(46, Qt::SmoothTransformation));
    ui->BitBtn7->setIcon(programIcon(Image::Volver));
    ui->ToolButton7->setIcon(programIcon(Image::Buscar));
    ui->ToolButton16->setIcon(programIcon(Image::Imprimir));

    columns_ = GridActions({
        dataColumn(u"nro"_s, u"Nro"_s, -1),
        nameColumn(u"facultad"_s, u"Facultad"_s, 200),
        nameColumn(u"carrera"_s, u"Carrera"_s, 200),
        nameColumn(u"a"_s, u"Apellidos"_s, 200),
        nameColumn(u"n"_s, u"Nombres"_s, 200),
        dataColumn(u"codigo"_s, u"Kem"_s, 80),
        dataColumn(u"fecha"_s, u"Fecha"_s, 100),
        dataColumn(u"hora"_s, u"Hora"_s, 80),
        dataColumn(u"biometrico"_s, u"Biometrico"_s, 50),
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
    if (volver_)
        volver_();
}

void TabSheet1Comedor::ToolButton7Click()
{
    dialogs().showModal(&FormReporteComensalesRecibieron());
}

void TabSheet1Comedor::ToolButton16Click()
{
    dialogs().preview(FormReporteComedor().prepare(MemDatasetComedor), u"Reporte de comensales"_s);
}

TabSheet1Comedor& diningPage()
{
    return windowRegistry().instance<TabSheet1Comedor>();
}
