/*
 * Builds the digitization detail report, a letter-size list of digitized documents, and fills it
 * from its own row set. digitizationLayout builds the bands once, when the report object is
 * constructed, and the object keeps them in RLReport1 next to MemDataset1. MemDataset1 holds the
 * same twenty text columns as the folder rows, plus horaRegistrado. Both prepare overloads
 * paginate that layout over a row source; the first uses MemDataset1 itself. A hook writes the
 * requested date range into the RLLabelRango header label, so FechaInicial and FechaFinal must be
 * set before prepare runs, because the range is read at that moment.
 */
#include "folders/TFormImprimirDetalleDigitalizacion.h"

#include "report/PageBands.h"
#include "report/RowSetRows.h"
#include "ui/WindowRegistry.h"

#include <QPainter>

using report::Element;
using report::FontSpec;
using namespace Qt::StringLiterals;

namespace {

// The header picture: a seal drawn once, 510 x 660 pixels.
QImage sealPicture()
{
    // The seal is painted in code, so no image file is read; the header places it in an 80 x 105
    // box.
    QImage image(510, 660, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 64, 128), 24));
    p.drawRoundedRect(QRectF(24, 24, 462, 612), 60, 60);
    p.setBrush(QColor(0, 64, 128));
    p.drawEllipse(QRectF(105, 150, 300, 300));
    return image;
}

report::Layout digitizationLayout()
{
    report::Layout layout;
    layout.paper = report::Paper::Letter;
    layout.font = FontSpec{u"Arial"_s, 13};

    report::Band header;
    header.height = 128;
    auto& h = header.elements;
    h.push_back(Element::picture(8, 5, 80, 105, sealPicture(), u"RLImage1"_s));
    h.push_back(Element::label(224, 64, u"Detalle de documentos digitalizados"_s, FontSpec{u"Arial Narrow"_s, 19, true})
                    .boxWidth(278).boxHeight(23).named(u"RLLabel2"_s));
    h.push_back(Element::barcodeOf(512, 0, 253, 24, report::BarcodeKind::Code128B, report::headerBarcodeText, 1)
                    .named(u"RLBarcode1"_s));
    h.push_back(Element::systemInfo(520, 32, report::SystemInfo::Date).named(u"RLSystemInfo1"_s));
    h.push_back(Element::systemInfo(520, 56, report::SystemInfo::Time).named(u"RLSystemInfo2"_s));
    // the range of registration dates the report was asked for (filled when it prints)
    h.push_back(Element::label(520, 80, QString()).boxWidth(245).named(u"RLLabelRango"_s));
    h.push_back(Element::label(296, 101, u"Usuario:"_s).aligned(Qt::AlignRight).named(u"RLLabel8"_s));
    h.push_back(Element::dataText(368, 101, u"idUsuario"_s).named(u"RLDBText2"_s));
    layout.pageHeader = header;

    report::Band titles;
    titles.height = 24;
    const FontSpec bold{u"Arial"_s, 13, true};
    // Nro., Nombre Completo, Fec. Reg. and Hora start at the same x as their detail boxes; Estado,
    // Cod.Kem and Facultad start further right than theirs.
    const std::pair<double, const char16_t*> captions[] = {
        {8, u"Nro."}, {48, u"Nombre Completo"}, {256, u"Estado"}, {328, u"Cod.Kem"},
        {480, u"Facultad"}, {608, u"Fec. Reg."}, {696, u"Hora"},
    };
    for (const auto& [left, caption] : captions)
        titles.elements.push_back(Element::label(left, 4, QString::fromUtf16(caption), bold));
    layout.columnHeader = titles;

    // The states and the faculties are shrunk to fit their boxes.
    report::Band detail;
    detail.height = 24;
    auto& d = detail.elements;
    // The row number comes from the report's record counter, not from the Nro field, which is why
    // ImprimirDetalleDigitalizacion clears the loader's row number column for this report.
    d.push_back(Element::systemInfo(8, 5, report::SystemInfo::RecordNumber).boxWidth(28).named(u"RLSystemInfo3"_s));
    d.push_back(Element::dataText(48, 5, u"nombreEstudiante"_s).boxWidth(192).named(u"RLDBText1"_s));
    d.push_back(Element::dataText(248, 5, u"estado"_s).boxWidth(72).shrinkable(6).named(u"RLDBText3"_s));
    d.push_back(Element::dataText(322, 5, u"codigoKem"_s).boxWidth(86).named(u"RLDBText4"_s));
    // Date and time stand under their titles, each in a box of its own, apart from the faculty.
    d.push_back(Element::dataText(416, 5, u"nombreFacultad"_s).boxWidth(186).shrinkable(9).named(u"RLDBText5"_s));
    // Date and time start at y 2 while the other detail boxes start at y 5.
    d.push_back(Element::dataText(608, 2, u"fechaRegistrado"_s).boxWidth(84).named(u"RLDBText6"_s));
    d.push_back(Element::dataText(696, 2, u"horaRegistrado"_s).boxWidth(75).named(u"RLDBText7"_s));
    layout.detail = detail;
    report::addPageNumbers(layout);
    return layout;
}

} // namespace

TFormImprimirDetalleDigitalizacion::TFormImprimirDetalleDigitalizacion() : RLReport1(digitizationLayout())
{
    // The columns match the folder page's row set in order and size, with horaRegistrado appended,
    // so the folder load rules plus a horaRegistrado key can fill this set.
    MemDataset1.setObjectName(u"MemDataset1"_s);
    const std::pair<const char16_t*, int> fields[] = {
        {u"Nro", 5},        {u"codigoFolder", 10},  {u"nombreEstudiante", 50}, {u"ci", 15},
        {u"NombreCarrera", 20}, {u"becado", 10},    {u"documento", 30},        {u"estado", 12},
        {u"codigoKem", 10}, {u"idUsuario", 30},     {u"ver", 1},               {u"subir", 1},
        {u"verificar", 1},  {u"anular", 1},         {u"nombreFacultad", 50},   {u"gestion", 4},
        {u"tipo", 15},      {u"Insertar", 1},       {u"fechaRegistrado", 10},  {u"horaRegistrado", 50},
    };
    for (const auto& [name, size] : fields)
        MemDataset1.addTextColumn(QString::fromUtf16(name), size);
    // These are the same columns the folder page keeps whole.
    MemDataset1.keepWhole({u"codigoFolder", u"ci", u"documento", u"estado", u"codigoKem", u"idUsuario", u"gestion"});
}

report::Document TFormImprimirDetalleDigitalizacion::prepare(const QDateTime& printedAt) const
{
    // The rows the report row set holds: the last answer that loaded, or none.
    return prepare(report::RowSetRows(MemDataset1), printedAt);
}

report::Document TFormImprimirDetalleDigitalizacion::prepare(const report::RowSource& rows,
                                                             const QDateTime& printedAt) const
{
    report::Hooks hooks;
    hooks.printedAt = printedAt;
    // The range text is computed once and captured by value, so the label shows the dates as they
    // were when prepare ran, even if FechaInicial or FechaFinal change afterwards.
    const QString range = rangeText();
    hooks.on(u"RLLabelRango"_s, [range](QString& text, const report::PrintContext&) { text = range; });
    return report::Paginate(RLReport1, rows, hooks);
}

QString TFormImprimirDetalleDigitalizacion::rangeText() const
{
    // If either date is invalid the label is empty; a default-constructed QDate is invalid, so the
    // label stays empty until a request sets both dates.
    if (!FechaInicial.isValid() || !FechaFinal.isValid())
        return {};
    return u"Desde %1 hasta %2"_s.arg(FechaInicial.toString(u"dd/MM/yyyy"_s), FechaFinal.toString(u"dd/MM/yyyy"_s));
}

TFormImprimirDetalleDigitalizacion& FormImprimirDetalleDigitalizacion()
{
    // The registry holds a single instance, so the print function and any other caller share its
    // row set and dates.
    return windowRegistry().instance<TFormImprimirDetalleDigitalizacion>();
}
