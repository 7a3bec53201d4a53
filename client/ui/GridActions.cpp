/*
 * Builds a grid's column table and dispatches its clicks. The factory functions stack on each
 * other: dataColumn fills the basics, nameColumn adds eliding, pictureColumn adds an icon and the
 * action flag, and actionColumn adds a hint and a handler. attach gives the grid its columns,
 * connects cell and title clicks, and installs a key filter that sends Enter and Space through
 * cellClicked. The connections and the filter keep a pointer to this GridActions, so it has to
 * live as long as context does.
 */
#include "ui/GridActions.h"

#include "rows/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"

#include <QKeyEvent>

namespace {

// Enter or Space on a grid cell does what a click on it does, so that every action of the
// list can be reached from the keyboard.
class CellKeys : public QObject {
public:
    CellKeys(DataGrid* grid, const GridActions* actions, QObject* context)
        : QObject(context), grid_(grid), actions_(actions)
    {
        // The filter is parented to context, so it stops watching the grid when context is
        // destroyed.
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != grid_ || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        // The KeyPress check above is what makes this cast to QKeyEvent valid.
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning false hands every other key back to the grid unchanged.
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
            return false;
        const QString field = grid_->selectedField();
        // With no selected field or no current cell, the key also goes to the grid.
        if (field.isEmpty() || !grid_->currentIndex().isValid())
            return false;
        // The key is consumed only when a handler or the after-every-click hook ran. If one
        // throws, runGuardedFilter still answers true.
        return runGuardedFilter([&] { return actions_->cellClicked(field); });
    }

private:
    DataGrid* grid_;
    const GridActions* actions_;
};

} // namespace

GridAction dataColumn(const QString& field, const QString& title, int width, bool hidden)
{
    GridAction a;
    a.field = field;
    a.title = title;
    a.width = width;
    a.hidden = hidden;
    return a;
}

GridAction nameColumn(const QString& field, const QString& title, int width)
{
    GridAction a = dataColumn(field, title, width);
    a.elide = true;
    return a;
}

GridAction pictureColumn(const QString& field, const QString& title, int width, const QPixmap& icon)
{
    GridAction a = dataColumn(field, title, width);
    a.icon = icon;
    a.action = true;
    return a;
}

GridAction actionColumn(const QString& field, const QString& title, int width, const QPixmap& icon,
                        const QString& hint, std::function<void()> handler)
{
    GridAction a = pictureColumn(field, title, width, icon);
    a.hint = hint;
    a.handler = std::move(handler);
    return a;
}

std::vector<GridColumn> GridActions::columns() const
{
    return std::vector<GridColumn>(table_.begin(), table_.end());
}

bool GridActions::cellClicked(const QString& field) const
{
    bool ran = false;
    // Only the first column with this field and a handler runs. A duplicate field after it is
    // never reached.
    for (const GridAction& a : table_) {
        if (a.field == field && a.handler) {
            a.handler();
            ran = true;
            break;
        }
    }
    // This runs even when no column handler matched, for example after a click on a plain data
    // cell.
    if (afterEveryClick_) {
        afterEveryClick_();
        ran = true;
    }
    return ran;
}

void GridActions::titleClicked(const QString& field) const
{
    for (const GridAction& a : table_) {
        // The first column with the field decides, even when its hint is empty.
        if (a.field == field) {
            if (!a.hint.isEmpty())
                dialogs().message(a.hint);
            return;
        }
    }
}

void GridActions::attach(DataGrid* grid, QObject* context) const
{
    // The columns are set before the clicks are connected, so every click names a column in this
    // table.
    grid->setColumns(columns());
    connectHandler(grid, &DataGrid::cellClicked, context, [this](const QString& f) { cellClicked(f); });
    connectHandler(grid, &DataGrid::titleClicked, context, [this](const QString& f) { titleClicked(f); });
    new CellKeys(grid, this, context);
}
