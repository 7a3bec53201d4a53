#include "dining/TabSheet1Comedor.h"

#include "dining/TFormReporteComedor.h"
#include "dining/TFormReporteComensalesRecibieron.h"
#include "report/Logo.h"
#include "rows/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TabSheet1Comedor::TabSheet1Comedor(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"TabSheet1Comedor"_s);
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

    // The title strip with the logo.
    auto* panel9 = new QWidget(this);
    panel9->setObjectName(u"Panel9"_s);
    panel9->setFixedHeight(50);
    auto* logo = new QLabel(panel9);
    logo->setObjectName(u"ImageLogoComedor"_s);
    logo->setPixmap(QPixmap::fromImage(report::logo()).scaledToHeight(46, Qt::SmoothTransformation));
    auto* band = new QHBoxLayout(panel9);
    band->setContentsMargins(4, 2, 4, 2);
    band->addWidget(logo);
    band->addStretch();

    // The button column.
    auto* panel10 = new QWidget(this);
    panel10->setObjectName(u"Panel10"_s);
    panel10->setFixedWidth(90);
    BitBtn7 = new QToolButton(panel10);
    BitBtn7->setObjectName(u"BitBtn7"_s);
    BitBtn7->setText(u"Volver"_s);
    BitBtn7->setIcon(programIcon(Image::Volver));
    BitBtn7->setIconSize(QSize(32, 32));
    BitBtn7->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    BitBtn7->setFixedSize(88, 70);
    auto* column = new QVBoxLayout(panel10);
    column->setContentsMargins(1, 0, 1, 0);
    column->addWidget(BitBtn7);
    column->addStretch();

    auto* bar = new QToolBar(this);
    bar->setObjectName(u"ToolBar7"_s);
    bar->setIconSize(QSize(36, 36));
    ToolButton7 = new QToolButton(bar);
    ToolButton7->setObjectName(u"ToolButton7"_s);
    ToolButton7->setIcon(programIcon(Image::Buscar));
    ToolButton7->setToolTip(u"Consultar"_s);
    ToolButton7->setAccessibleName(u"Consultar"_s);
    ToolButton16 = new QToolButton(bar);
    ToolButton16->setObjectName(u"ToolButton16"_s);
    ToolButton16->setIcon(programIcon(Image::Imprimir));
    ToolButton16->setToolTip(u"Imprimir"_s);
    ToolButton16->setAccessibleName(u"Imprimir"_s);
    bar->addWidget(ToolButton7);
    bar->addWidget(ToolButton16);

    DBGrid6 = new DataGrid(this);
    DBGrid6->setObjectName(u"DBGrid6"_s);
    DBGrid6->setAccessibleName(u"Comensales"_s);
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
    DBGrid6->setRowSet(&MemDatasetComedor);
    columns_.attach(DBGrid6, this);

    auto* work = new QVBoxLayout;
    work->setContentsMargins(0, 0, 0, 0);
    work->addWidget(bar);
    work->addWidget(DBGrid6);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(panel10);
    body->addLayout(work);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(panel9);
    page->addLayout(body);
    look::applyFocusRing(this);

    connectHandler(BitBtn7, &QToolButton::clicked, this, &TabSheet1Comedor::BitBtn7Click);
    connectHandler(ToolButton7, &QToolButton::clicked, this, &TabSheet1Comedor::ToolButton7Click);
    connectHandler(ToolButton16, &QToolButton::clicked, this, &TabSheet1Comedor::ToolButton16Click);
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
