#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// One column of a grid. An action column shows no text in its cells, only `icon` (drawn by
// DataGrid), and a click on one runs the window's action named by the field name. A column is
// an action column when `action` is set, also when the row set declares a field of that name
// (some row sets declare, and never fill, fields named like their actions), or when its field
// name is no column of the row set.
struct GridColumn {
    QString field;
    QString title;
    int width = -1;           // least width in pixels; -1 sizes it to the field (see DataGrid); 0 takes no space
    bool hidden = false;
    QColor colour;            // cell background; invalid: the grid's own
    QPixmap icon;             // painted in the cells of an action column
    bool action = false;      // an action column whatever the row set declares
    // A name or description: it keeps its width and a longer text is shortened with an
    // ellipsis, the whole text in the cell's tooltip. Every other data column (codes, CIs,
    // dates, numbers, states) grows to its widest value, so that none is ever cut.
    bool elide = false;
    // An amount in whole hundredths of a boliviano ("15000" is Bs. 150.00): a spreadsheet
    // export writes it as a number with two decimals.
    bool hundredths = false;
};
