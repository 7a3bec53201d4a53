#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// One column of a grid. A column whose field name is no column of the row set is an action
// column: its cells show no text, only `icon` (drawn by DataGrid), and a click on one runs the
// window's action named by the field name.
struct GridColumn {
    QString field;
    QString title;
    int width = -1;           // pixels; -1 keeps the grid's default; 0 takes no space
    bool hidden = false;
    QColor colour;            // cell background; invalid: the grid's own
    QPixmap icon;             // painted in the cells of an action column
};
