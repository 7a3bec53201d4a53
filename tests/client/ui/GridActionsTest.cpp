/*
 * Tests how GridActions turns one table of GridAction entries into grid columns and click
 * handling. Fixture builds a RowSet with one posted row and a DataGrid over it, and its table()
 * lists a data column, a coloured name column, an action column that records "ver" in `ran`, and a
 * picture-only column. Each test builds GridActions from that table, sometimes with a callback to
 * run after every cell click. It then checks columns(), cellClicked() and titleClicked(), and
 * finally Return and Space on the shown grid once attach() has connected it.
 */
#include "rows/DataGrid.h"
#include "rows/RowSet.h"
#include "ui/GridActions.h"

#include "support/ScriptedDialogs.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A 16 x 16 red pixmap, only so that picture and action columns get an icon that is not null; its
// colours are never checked.
QPixmap picture()
{
    QPixmap p(16, 16);
    p.fill(Qt::red);
    return p;
}

// A grid over one row with the columns "codigo" and "nombre", and a table whose clicks
// write what they ran into `ran`.
struct Fixture {
    RowSet rows;
    QWidget window;
    DataGrid* grid = new DataGrid(&window);
    QStringList ran;

    Fixture()
    {
        // The row is appended, filled and posted before setRowSet, so the grid is handed a set
        // that already holds the finished row.
        rows.addTextColumns({{u"codigo", 10}, {u"nombre", 50}});
        rows.append();
        rows.setText(u"codigo", u"7"_s);
        rows.setText(u"nombre", u"ANA"_s);
        rows.post();
        grid->setRowSet(&rows);
    }

    // The table is built afresh on each call, so every GridActions gets its own entries; the "ver"
    // handler captures this, so the Fixture must outlive them.
    std::vector<GridAction> table()
    {
        return {
            dataColumn(u"codigo"_s, u"Código"_s, 50),
            nameColumn(u"nombre"_s, u"Nombre"_s, 100).coloured(QColor(1, 2, 3)),
            actionColumn(u"ver"_s, u"Ver"_s, 40, picture(), u"Permite ver"_s, [this] { ran << u"ver"_s; }),
            pictureColumn(u"estado"_s, u"Estado"_s, 40, picture()),
        };
    }
};

} // namespace

TEST(GridActions, ColumnsCarryColourPictureAndActionFromTheOneTable)
{
    Fixture f;
    const std::vector<GridColumn> columns = GridActions(f.table()).columns();
    // The columns come back one per entry, in table order, which is why the later indexes 0 to 3
    // name codigo, nombre, ver and estado.
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[0].field, u"codigo"_s);
    EXPECT_FALSE(columns[0].action);
    // An invalid QColor means the column has no colour of its own.
    EXPECT_FALSE(columns[0].colour.isValid());
    EXPECT_TRUE(columns[1].elide);
    EXPECT_EQ(columns[1].colour, QColor(1, 2, 3));
    EXPECT_TRUE(columns[2].action);
    EXPECT_FALSE(columns[2].icon.isNull());
    // A picture-only column is painted as an action column, though it runs nothing.
    EXPECT_TRUE(columns[3].action);
    EXPECT_FALSE(columns[3].icon.isNull());
}

TEST(GridActions, ACellClickRunsItsHandlerThenWhatRunsAfterEveryClick)
{
    Fixture f;
    const GridActions plain(f.table());
    // With no after-click callback, only a column with a handler reports the click as handled.
    // Names match exactly, so "VER" is not "ver", and the picture-only and data columns return
    // false.
    EXPECT_TRUE(plain.cellClicked(u"ver"_s));
    EXPECT_FALSE(plain.cellClicked(u"estado"_s));
    EXPECT_FALSE(plain.cellClicked(u"codigo"_s));
    EXPECT_FALSE(plain.cellClicked(u"VER"_s));
    EXPECT_EQ(f.ran, QStringList{u"ver"_s});

    f.ran.clear();
    // With an after-click callback, every cell click counts as handled and runs it, after the
    // column's own handler when there is one: ver, then three afters.
    const GridActions reloading(f.table(), [&] { f.ran << u"after"_s; });
    EXPECT_TRUE(reloading.cellClicked(u"ver"_s));
    EXPECT_TRUE(reloading.cellClicked(u"estado"_s));
    EXPECT_TRUE(reloading.cellClicked(u"codigo"_s));
    EXPECT_EQ(f.ran, (QStringList{u"ver"_s, u"after"_s, u"after"_s, u"after"_s}));
}

TEST(GridActions, TitleClickShowsTheColumnsHintOnly)
{
    ScriptedDialogs dialogs;
    Fixture f;
    const GridActions actions(f.table());
    // Only a column given a hint shows anything on a title click; "codigo" has none, so exactly
    // one message appears.
    actions.titleClicked(u"codigo"_s);
    actions.titleClicked(u"ver"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{u"Permite ver"_s});
}

// Enter and Space on a cell do what a click on it does, the "after every click" included.
TEST(GridActions, EnterAndSpaceOnACellActAsAClick)
{
    Fixture f;
    const GridActions actions(f.table(), [&] { f.ran << u"after"_s; });
    // attach() hooks the grid's keys to these actions; the window must be shown and exposed before
    // key events reach the grid.
    actions.attach(f.grid, &f.window);
    f.window.resize(400, 200);
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));

    // Column 2 is "ver", so Return runs its handler and then the after-click callback.
    f.grid->setCurrentIndex(f.grid->model()->index(0, 2));
    QTest::keyClick(f.grid, Qt::Key_Return);
    EXPECT_EQ(f.ran, (QStringList{u"ver"_s, u"after"_s}));

    f.ran.clear();
    // Column 0 is "codigo", which has no handler, so Space runs only the after-click callback.
    f.grid->setCurrentIndex(f.grid->model()->index(0, 0));
    QTest::keyClick(f.grid, Qt::Key_Space);
    EXPECT_EQ(f.ran, QStringList{u"after"_s});
}
