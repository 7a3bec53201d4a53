#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// One picture of the program's shared set (the main window's image list), addressed by the
// index every window uses for it. The pictures are drawings (resources/icons/*.svg) rendered
// at the size they are shown at: a grid takes one as its 32 x 32 pixmap, a button as an icon
// drawn afresh at the button's icon size and the screen's pixel ratio. Each size is drawn
// once and kept. An index without a picture gives a null picture.
class ProgramIcon {
public:
    explicit ProgramIcon(int imageIndex);

    bool isNull() const { return path_.isEmpty(); }
    // The picture at the given size in device-independent pixels; a null pixmap for no picture.
    QPixmap pixmap(QSize size = {32, 32}, qreal devicePixelRatio = 1.0) const;
    // The picture as an icon that draws itself at whatever size and mode is asked of it.
    QIcon icon() const;

    // A grid's action column holds a pixmap, a button takes an icon.
    operator QPixmap() const { return pixmap(); }
    operator QIcon() const { return icon(); }

private:
    QString path_; // the drawing in the resources; empty for an index without a picture
};

inline ProgramIcon programIcon(int imageIndex)
{
    return ProgramIcon(imageIndex);
}

// Indexes of the shared image list.
namespace Image {
constexpr int Ver = 0;                 // an eye
constexpr int Volver = 1;              // a door with an arrow leaving it
constexpr int Anular = 2;              // a waste bin
constexpr int Verificar = 3;           // a green check mark
constexpr int Insertar = 4;            // a downward arrow into a tray
constexpr int Buscar = 5;              // a magnifying glass
constexpr int Subir = 6;               // a cloud with an upward arrow
constexpr int BuscarPersona = 7;       // a person with a magnifying glass
constexpr int Imprimir = 8;            // a printer
constexpr int Exportar = 10;           // a file going out
constexpr int Editar = 11;             // a pencil
constexpr int NuevaPlanilla = 12;      // a new sheet
constexpr int Procesar = 13;           // gears
constexpr int Caja = 14;               // a cash box
constexpr int Cheque = 15;             // a cheque
constexpr int Lista = 16;              // a list
constexpr int ReportePlanilla = 18;    // a bank report
constexpr int ParametrosTicket = 19;   // a ticket with a clock
constexpr int DetalleMes = 20;         // a calendar page
constexpr int Planilla = 21;           // the payroll list
constexpr int Becario = 22;            // a person
constexpr int Estadistica = 25;        // a bar chart
constexpr int Calendario = 26;         // a calendar
constexpr int ReporteGeneral = 27;     // a summary report
} // namespace Image
