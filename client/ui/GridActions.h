#pragma once

#include "rows/GridColumn.h"

#include <QString>

#include <functional>
#include <vector>

class DataGrid;
class QObject;

// One line of a grid's column table: the column as the grid shows it (field, title, width,
// colour, picture) plus the hint a click on its title shows and the handler a click on one
// of its cells runs. The grid's columns, its title hints and its click dispatch are all
// built from one table of these, so a column is named once.
struct GridAction : GridColumn {
    QString hint;                     // shown on a click on the title; empty: nothing
    std::function<void()> handler;    // run on a click on a cell; empty: nothing

    // The same column with its own cell background.
    GridAction coloured(const QColor& background) const
    {
        GridAction a = *this;
        a.colour = background;
        return a;
    }
    // The same column holding an amount in hundredths (a spreadsheet gets it as money).
    GridAction inHundredths() const
    {
        GridAction a = *this;
        a.hundredths = true;
        return a;
    }
};

// A column of codes, numbers, dates or states: at least `width` wide, and as wide as its
// widest value.
GridAction dataColumn(const QString& field, const QString& title, int width, bool hidden = false);
// A column of names or descriptions: `width` wide (or its title's width), a longer text
// shortened with its whole text in the cell's tooltip.
GridAction nameColumn(const QString& field, const QString& title, int width);
// A column whose cells show `icon` and run `handler` when clicked.
GridAction actionColumn(const QString& field, const QString& title, int width, const QPixmap& icon,
                        const QString& hint, std::function<void()> handler);
// A column whose cells only show `icon`: a click on one runs nothing of its own.
GridAction pictureColumn(const QString& field, const QString& title, int width, const QPixmap& icon);

class GridActions {
public:
    GridActions() = default;
    // `afterEveryClick`, when given, runs after a click on any cell (action or data), after
    // the cell's own handler: a list that reloads itself whatever was clicked.
    explicit GridActions(std::vector<GridAction> table, std::function<void()> afterEveryClick = {})
        : table_(std::move(table)), afterEveryClick_(std::move(afterEveryClick))
    {
    }

    const std::vector<GridAction>& table() const { return table_; }
    // The grid's columns, in table order.
    std::vector<GridColumn> columns() const;

    // A click on a cell of the column named field (exact, case-sensitive): runs its handler,
    // then the table's "after every click". Returns whether anything ran.
    bool cellClicked(const QString& field) const;
    // A click on the title of the column named field: the column's hint, or nothing.
    void titleClicked(const QString& field) const;

    // Hides or shows the column named field in the table and gives grid its columns again.
    void setColumnHidden(DataGrid* grid, const QString& field, bool hidden);

    // Gives grid its columns and connects its cell and title clicks, each under the failure
    // boundary, for as long as context lives. Enter or Space on a cell does what a click
    // on it does.
    void attach(DataGrid* grid, QObject* context) const;

private:
    std::vector<GridAction> table_;
    std::function<void()> afterEveryClick_;
};
