#pragma once

#include "rows/GridColumn.h"

#include <QString>

#include <functional>
#include <vector>

class DataGrid;
class QObject;

// One grid's column table, in display order: each line is a data column or an action
// column with its title, width, icon, the hint a click on its title shows and the handler a
// click on one of its cells runs. The grid's columns, its title hints and its click
// dispatch are all built from this one table, so a column is named once.
struct GridAction {
    QString field;
    QString title;
    int width = -1;
    bool hidden = false;
    bool elide = false;               // a name or description, shortened where it must be
    QPixmap icon;                     // an action column's picture; null for data columns
    QString hint;                     // shown on a click on the title; empty: nothing
    std::function<void()> handler;    // run on a click on a cell; empty: nothing

    bool isAction() const { return bool(handler); }
};

// A column of codes, numbers, dates or states: at least `width` wide, and as wide as its
// widest value.
GridAction dataColumn(const QString& field, const QString& title, int width, bool hidden = false);
// A column of names or descriptions: `width` wide (or its title's width), a longer text
// shortened with its whole text in the cell's tooltip.
GridAction nameColumn(const QString& field, const QString& title, int width);
GridAction actionColumn(const QString& field, const QString& title, int width, const QPixmap& icon,
                        const QString& hint, std::function<void()> handler);

class GridActions {
public:
    GridActions() = default;
    explicit GridActions(std::vector<GridAction> table) : table_(std::move(table)) {}

    const std::vector<GridAction>& table() const { return table_; }
    // The grid's columns, in table order.
    std::vector<GridColumn> columns() const;

    // A click on a cell of the column named field (exact, case-sensitive): runs its handler.
    // Returns whether a column had one.
    bool cellClicked(const QString& field) const;
    // A click on the title of the column named field: the column's hint, or nothing.
    void titleClicked(const QString& field) const;

    // Gives grid its columns and connects its cell and title clicks, each under the failure
    // boundary, for as long as context lives. Enter or Space on a cell does what a click
    // on it does.
    void attach(DataGrid* grid, QObject* context) const;

private:
    std::vector<GridAction> table_;
};
