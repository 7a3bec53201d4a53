#pragma once

#include "rows/GridColumn.h"
#include "rows/GridExport.h"

#include <QRect>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <vector>

class QAction;
class RowSet;
class RowSetModel;
class DataGrid;

// What every grid's export entries run ("Exportar a Excel (.xlsx)...", also Ctrl+E on the
// grid, and "Exportar a CSV..." in its context menu): the program installs one handler at
// start, which asks for the file and writes it. Without one the grids offer no export.
using GridExportHandler = std::function<void(DataGrid& grid, ExportFormat format)>;
void setGridExportHandler(GridExportHandler handler);

// Where an action column's icon goes in its cell: horizontally centred on
// cell left + trunc(cell width / 2), its own width (rounded down to an even number of pixels),
// stretched over the full cell height.
QRect actionIconRect(const QRect& cell, int iconWidth);

// A read-only table view over a RowSet. Nothing a user must read is cut: a column is at
// least as wide as its given width and its title, a column of codes, numbers, dates or states
// grows to its widest value, and a name column (GridColumn::elide) shows a longer name
// shortened, the whole name in the cell's tooltip. A double click on a title's edge fits the
// column to its texts. Shown, the grid widens its window (up to the screen) until every
// column can be seen.
// The clicked or keyboard-selected row becomes the row
// set's current row, and the grid follows the row set's current row (after a reset at once,
// after a move of the current row when control returns to the event loop).
// A click on a cell first makes its row current, then emits cellClicked with the column's
// field name; a click on a column title emits titleClicked with the field name.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setRowSet(RowSet* rows);
    RowSet* rowSet() const;
    void setColumns(std::vector<GridColumn> columns);
    RowSetModel* rowSetModel() const { return model_; }

    // The fixed height of every row (the vertical header never measures contents).
    void setRowHeight(int pixels);

    // Field name of the selected column: the column of the current cell. The grid keeps its
    // column across loads and filter changes (each a model reset); while no row is shown the
    // column chosen last still counts. An empty text when no column was ever chosen.
    QString selectedField() const;

    // The width the column takes: its least width, and for a column that is never shortened
    // its widest value among the shown rows.
    int neededColumnWidth(int column) const;
    // The width every visible column and the grid's frame take together.
    int neededWidth() const;

Q_SIGNALS:
    void cellClicked(const QString& fieldName);
    void titleClicked(const QString& fieldName);

protected:
    int sizeHintForColumn(int column) const override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int selectedColumn() const;
    void applyColumnLayout();
    void growColumns(int firstRow, int lastRow);
    int leastColumnWidth(int column) const;
    int widestValueWidth(int column, int firstRow, int lastRow) const;
    int defaultColumnWidth(const GridColumn& column) const;
    void scheduleWindowFit();
    void fitWindowToColumns();
    bool windowHasFixedWidth() const;
    void setWindowWidth(int newWidth);
    void scheduleFollow();
    void followCurrentRow(int row);
    void onCurrentChanged(const QModelIndex& current);
    void runExport(ExportFormat format);

    RowSetModel* model_;
    QAction* exportXlsx_;
    QAction* exportCsv_;
    int keptColumn_ = -1;     // the current cell's column, remembered across model resets
    std::vector<int> shownWidths_;   // the columns' widths just before a reset (0: hidden)
    bool columnsChanged_ = false;    // the next reset lays the columns out afresh
    bool syncing_ = false;
    bool followPending_ = false;
    bool windowFitPending_ = false;
    int widenedBy_ = 0;   // what fitWindowToColumns added to the window's width
};

// A filter over what the user is looking at: a row passes when the grid's selected column is
// none of `columns` (names matched without regard to case), or when that column's text holds
// `needle()` as written (letter case counts). Column and needle are read again on every call,
// as a row set filters anew on each post; only their lookups are kept between calls, so a
// pass over many rows costs one byte search per row. The grid must outlive the predicate.
std::function<bool(const RowSet& rows, int row)> selectedColumnFilter(const DataGrid& grid, QStringList columns,
                                                                       std::function<QString()> needle);
