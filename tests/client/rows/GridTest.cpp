/*
 * Tests how rows reach the screen: RowSet holds the rows, RowSetModel exposes them to Qt views,
 * and DataGrid shows them through a list of GridColumn settings. The helpers fill a row set inside
 * one batch, make solid-colour icons, check whether a cell's delegate needs more width than the
 * cell has, and put a grid with a 16-pixel font in a window of its own. Each test builds its own
 * row set and grid and drives them through loads, filters, in-place edits, clicks, header drags
 * and font changes. It then checks the signals, the column widths and the pixels drawn. main
 * creates the QApplication that every widget test needs before any test runs.
 */
#include "rows/DataGrid.h"
#include "rows/RowSet.h"
#include "rows/RowSetModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void fill(RowSet& rows, std::initializer_list<const char*> names)
{
    // The batch spans the clear and every append, so listeners see the whole replacement announced
    // once when the batch ends rather than once per row; the row set must already declare a
    // "nombre" column, or setText throws.
    RowSet::Batch batch(rows);
    rows.clear();
    for (const char* name : names) {
        rows.append();
        rows.setText(u"nombre", QString::fromUtf8(name));
        rows.post();
    }
}

QPixmap solidIcon(QColor colour, int width = 32)
{
    // Always 32 pixels tall, the row height the tests set, and filled with one colour so that a
    // grabbed pixel of that colour proves the icon was painted there.
    QPixmap icon(width, 32);
    icon.fill(colour);
    return icon;
}

// Whether a cell shows its whole text: the width the cell's delegate asks for it (the text
// as laid out, with its margins) fits the cell.
bool shownWhole(const DataGrid& grid, int row, int column)
{
    const QModelIndex index = grid.model()->index(row, column);
    // The option is built by hand from the grid's current font and metrics, so the delegate
    // measures with whatever font is in force, including after a test calls setFont.
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.font = grid.font();
    option.fontMetrics = grid.fontMetrics();
    option.rect = grid.visualRect(index);
    // Only widths are compared; a hint exactly equal to the cell's width counts as shown whole.
    return grid.itemDelegate()->sizeHint(option, index).width() <= option.rect.width();
}

// A grid in the folder list's 16-pixel font, in a window of its own.
struct ShownGrid {
    QWidget window;
    // Parented to the window, which deletes it, so the struct owns nothing itself; window is
    // declared first, so it exists when this initialiser runs.
    DataGrid* grid = new DataGrid(&window);
    explicit ShownGrid(RowSet* rows, std::vector<GridColumn> columns, int windowWidth = 300)
    {
        // The layout makes the grid follow the window's size, so a wider window shows up as a
        // wider viewport in the checks below.
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(grid);
        QFont font = grid->font();
        font.setPixelSize(16);
        grid->setFont(font);
        grid->setRowSet(rows);
        grid->setColumns(std::move(columns));
        // windowWidth is only the starting width; the window tests expect the grid to widen the
        // window when its columns need more room.
        window.resize(windowWidth, 300);
    }
    bool show()
    {
        window.show();
        // False when the window is not exposed in time; every caller wraps this in ASSERT_TRUE.
        return QTest::qWaitForWindowExposed(&window);
    }
};

}  // namespace

TEST(ActionIcon, CentredOnTruncatedHalfWidthWithItsOwnWidthAndFullHeight)
{
    // The expected left edge is cell.left + trunc(cell.width / 2) - trunc(iconWidth / 2), the
    // width is twice trunc(iconWidth / 2), and the top and height are the cell's: 10 + 18 - 16 =
    // 12 for the 37-wide cell, 0 + 10 - 16 = -6 for the 20-wide one, and 0 + 30 - 15 = 15 with
    // width 30 for the odd icon.
    struct Case {
        QRect cell;
        int iconWidth;
        QRect expected;
    } cases[] = {
        {{10, 5, 36, 32}, 32, {12, 5, 32, 32}},   // centre 28
        {{10, 5, 37, 32}, 32, {12, 5, 32, 32}},   // trunc(37 / 2) = 18
        {{0, 0, 20, 30}, 32, {-6, 0, 32, 30}},    // wider than the cell: it overflows, as drawn
        {{0, 0, 60, 40}, 31, {15, 0, 30, 40}},    // odd icon width: twice trunc(31 / 2)
    };
    for (const Case& c : cases)
        EXPECT_EQ(actionIconRect(c.cell, c.iconWidth), c.expected);
}

TEST(RowSetModel, PassesTheModelTesterThroughLoadsFiltersEditsAndCopies)
{
    RowSet rows;
    // The row set has nombre and id but no "ver", so the second grid column has no field behind it
    // and the model treats it as an action column.
    rows.addTextColumn(u"nombre"_s, 20);
    rows.addIntegerColumn(u"id"_s);
    RowSetModel model;
    // Each GridColumn lists its field, title and width, then a flag, a background colour and an
    // icon; the third column's field "ID" is matched to the row set's "id".
    model.setColumns({{u"nombre"_s, u"Nombre"_s, 100, false, {}, {}},
                      {u"ver"_s, u"Ver"_s, 60, false, QColor(Qt::yellow), solidIcon(Qt::red)},
                      {u"ID"_s, u"id"_s, 40, true, {}, {}}});
    model.setRowSet(&rows);
    // Fatal mode aborts at the first broken model rule, so every later load, filter, edit, copy
    // and clear is checked for consistent signals as it happens, not only at the end.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    fill(rows, {"ana", "juan", "ana maria"});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(2, 0).data(), QVariant(u"ana maria"_s));
    EXPECT_FALSE(model.index(0, 1).data().isValid());  // action column: no text
    EXPECT_TRUE(model.isActionColumn(1));
    EXPECT_EQ(model.dataColumn(2), 1);                 // field names match without case
    // The column's colour is served as the background of every row's cell in it.
    EXPECT_EQ(model.index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal), QVariant(u"Ver"_s));

    // multiData fills every requested role in one call; column 0 sets no colour, so its
    // BackgroundRole comes back invalid while DisplayRole holds the text.
    QModelRoleData roles[] = {QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::BackgroundRole)};
    model.multiData(model.index(1, 0), roles);
    EXPECT_EQ(roles[0].data(), QVariant(u"juan"_s));
    EXPECT_FALSE(roles[1].data().isValid());

    // Keeps rows whose first column starts with "ana": "ana" and "ana maria" pass and "juan" does
    // not, so view row 1 maps back to row set row 2.
    rows.setFilter([](const RowSet& set, int row) { return set.utf8(row, 0).find("ana") == 0; });
    rows.setFiltered(true);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.rowSetRow(1), 2);
    EXPECT_EQ(model.index(1, 0).data(), QVariant(u"ana maria"_s));

    // An in-place edit of a posted row that is visible under the filter; the model must show the
    // new text at its filtered position without a reload.
    rows.setCurrentRow(2);
    rows.setText(u"nombre", u"ANA MARIA"_s);
    EXPECT_EQ(model.index(1, 0).data(), QVariant(u"ANA MARIA"_s));

    // The source column's name differs from "nombre" only in case, and it has no "id", so after
    // the copy the third grid column loses its field.
    RowSet other;
    other.addTextColumn(u"NOMBRE"_s, 20);
    fill(other, {"ana x"});
    rows.copyFrom(other);  // the columns change too: "id" is gone
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(model.isActionColumn(2));
    rows.setFiltered(false);
    rows.clear();
    // The model must drop to zero rows while the tester is still watching the signals.
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(DataGrid, ClickMakesTheRowCurrentThenReportsTheField)
{
    RowSet rows;
    rows.addTextColumn(u"nombre"_s, 20);
    fill(rows, {"ana", "juan", "pedro"});
    DataGrid grid;
    grid.setRowSet(&rows);
    // A width of 0 hides a column; the action column keeps the 60 it was given.
    grid.setColumns({{u"nombre"_s, u"Nombre"_s, 100, false, {}, {}},
                     {u"oculto"_s, u"x"_s, 0, false, {}, {}},
                     {u"ver"_s, u"Ver"_s, 60, false, QColor(Qt::white), solidIcon(Qt::red)}});
    // Rows as tall as the 32-pixel icons, so the icon fills the cell's height.
    grid.setRowHeight(32);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.columnWidth(2), 60);

    // A name column without a width of its own is as wide as its field's longest text or its
    // title; any other column is as wide as its title (or the grid's default) until rows come.
    RowSet sized;
    // The sizes are the fields' text sizes; a size of 0 sets no limit, so glosa gives the grid
    // nothing to size its column from.
    sized.addTextColumn(u"nombreCompleto"_s, 30);
    sized.addTextColumn(u"nro"_s, 2);
    sized.addTextColumn(u"glosa"_s, 0);
    DataGrid defaults;
    defaults.setRowSet(&sized);
    GridColumn nombreCompleto{u"nombreCompleto"_s, u"Nombre"_s, -1, false, {}, {}};
    nombreCompleto.elide = true;
    defaults.setColumns({nombreCompleto,
                         {u"nro"_s, u"Número de orden"_s, -1, false, {}, {}},
                         {u"glosa"_s, u"Glosa"_s, -1, false, {}, {}}});
    const int digit = defaults.fontMetrics().horizontalAdvance(u'0');
    // The eliding column with width -1 is sized from its field's 30-character size, measured here
    // as 30 advances of the digit 0.
    EXPECT_GE(defaults.columnWidth(0), 30 * digit);
    // nro holds only 2 characters, so its long title sets its width, and that width must still
    // stay below the name column's.
    EXPECT_GE(defaults.columnWidth(1),
              defaults.horizontalHeader()->fontMetrics().horizontalAdvance(u"Número de orden"_s));
    EXPECT_LT(defaults.columnWidth(1), defaults.columnWidth(0));
    // glosa has neither rows nor a size, and the test expects exactly 64 for it.
    EXPECT_EQ(defaults.columnWidth(2), 64);
    EXPECT_EQ(grid.rowHeight(1), 32);

    std::vector<std::pair<QString, QString>> clicks;  // (field, current row's nombre)
    // The lambda reads the current row's name when the signal fires, which proves the clicked row
    // was made current before its field was reported.
    QObject::connect(&grid, &DataGrid::cellClicked, [&](const QString& field) {
        clicks.emplace_back(field, rows.text(u"nombre"));
    });
    QStringList titles;
    QObject::connect(&grid, &DataGrid::titleClicked, [&](const QString& f) { titles << f; });

    rows.first();
    // The current row is the first one when row 1's action cell is clicked, so the recorded name
    // must be juan and not ana.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(1, 2)).center());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(2, 0)).center());
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], std::make_pair(u"ver"_s, u"juan"_s));
    EXPECT_EQ(clicks[1], std::make_pair(u"nombre"_s, u"pedro"_s));
    // selectedField follows the field of the last cell clicked.
    EXPECT_EQ(grid.selectedField(), u"nombre"_s);

    QHeaderView* header = grid.horizontalHeader();
    // Clicked 5 pixels inside the "ver" title, away from the section edges, where a press starts a
    // resize instead of a click.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    EXPECT_EQ(titles, QStringList{u"ver"_s});

    // The grid follows the row set's current row once control is back in the event loop.
    rows.first();
    rows.next();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.currentIndex().row(), 1);

    // The icon is painted where the placement rule puts it, the rest of the cell is not.
    const QRect cell = grid.visualRect(grid.model()->index(0, 2));
    // The viewport is grabbed and read pixel by pixel: one pixel inside the icon's left edge must
    // be red, and two pixels outside either side must not be.
    const QImage shot = grid.viewport()->grab().toImage();
    const QRect icon = actionIconRect(cell, 32);
    EXPECT_EQ(shot.pixelColor(icon.center()), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(icon.left() + 1, icon.center().y()), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(icon.left() - 2, icon.center().y()), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(icon.right() + 2, icon.center().y()), QColor(Qt::red));
}

TEST(DataGrid, AFlaggedActionColumnDrawsItsIconOverADeclaredFieldOfItsName)
{
    RowSet rows;
    rows.addTextColumn(u"nombre"_s, 20);
    rows.addTextColumn(u"ver"_s, 20);   // declared by the row set, as some are
    fill(rows, {"ana", "juan"});
    rows.setCurrentRow(0);
    rows.setText(u"ver", u"texto"_s);   // even a filled one shows no text in an action column
    DataGrid grid;
    grid.setRowSet(&rows);
    GridColumn flagged{u"ver"_s, u"Ver"_s, 60, false, QColor(Qt::white), solidIcon(Qt::red)};
    // The flag makes "ver" an action column even though the row set declares that field; the copy
    // without the flag is a plain text column of the same field, with the same icon and colour.
    flagged.action = true;
    GridColumn plain = flagged;
    plain.action = false;
    grid.setColumns({{u"nombre"_s, u"Nombre"_s, 100, false, {}, {}}, flagged, plain});
    grid.setRowHeight(32);
    grid.resize(400, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    const RowSetModel& model = *grid.rowSetModel();
    EXPECT_TRUE(model.isActionColumn(1));
    EXPECT_FALSE(model.index(0, 1).data().isValid());
    EXPECT_FALSE(model.isActionColumn(2));   // without the flag the field's text shows
    EXPECT_EQ(model.index(0, 2).data(), QVariant(u"texto"_s));

    const QImage shot = grid.viewport()->grab().toImage();
    // Both columns carry the red icon, yet only the flagged column may paint it at the placement
    // rule's centre.
    for (int column : {1, 2}) {
        const QRect icon = actionIconRect(grid.visualRect(model.index(1, column)), 32);
        EXPECT_EQ(shot.pixelColor(icon.center()) == QColor(Qt::red), column == 1) << column;
    }

    QString clicked;
    QObject::connect(&grid, &DataGrid::cellClicked, [&](const QString& f) { clicked = f; });
    // A click on the flagged column still reports the field's name and moves the row set's current
    // row to the clicked row.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(model.index(1, 1)).center());
    EXPECT_EQ(clicked, u"ver"_s);
    EXPECT_EQ(rows.currentRow(), 1);
}

TEST(DataGrid, KeepsItsColumnAcrossLoadsAndFilterChanges)
{
    RowSet rows;
    const int nombre = rows.addTextColumn(u"nombre"_s, 20);
    rows.addTextColumn(u"ci"_s, 20);
    fill(rows, {"ana", "juan", "pedro"});
    DataGrid grid;
    grid.setRowSet(&rows);
    grid.setColumns({{u"nombre"_s, u"Nombre"_s, 100, false, {}, {}},
                     {u"ci"_s, u"C.I."_s, 80, false, {}, {}},
                     {u"ver"_s, u"Ver"_s, 40, false, {}, solidIcon(Qt::red)}});
    grid.resize(400, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Puts the cursor on the ci column; every step below changes the rows, and each must leave
    // this column selected.
    grid.setCurrentIndex(grid.model()->index(1, 1));
    ASSERT_EQ(grid.selectedField(), u"ci"_s);

    QString needle;
    // The predicate reads needle by reference, so each step changes needle and then calls refilter
    // to run the filter again.
    rows.setFilter([&](const RowSet& set, int row) { return set.contains(row, nombre, needle); });
    // The counts over ana, juan, pedro and mariana: "an" keeps all but pedro, "ped" keeps only
    // pedro, "zz" keeps none, and "a" again keeps all but pedro.
    struct Step {
        const char* name;
        std::function<void()> change;
        int shownRows;
    } steps[] = {
        {"a load", [&] { fill(rows, {"ana", "juan", "pedro", "mariana"}); }, 4},
        {"filter on", [&] { needle = u"an"_s; rows.setFiltered(true); }, 3},
        {"filter text changed", [&] { needle = u"ped"_s; rows.refilter(); }, 1},
        {"no row passes", [&] { needle = u"zz"_s; rows.refilter(); }, 0},
        {"rows again", [&] { needle = u"a"_s; rows.refilter(); }, 3},
        {"filter off", [&] { rows.setFiltered(false); }, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // The grid follows the row set from the event loop, so queued events run before the
        // checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.model()->rowCount(), step.shownRows);
        EXPECT_EQ(grid.selectedField(), u"ci"_s);
        // With no rows there is no current index to look at, but selectedField must still report
        // ci.
        if (step.shownRows > 0) {
            EXPECT_EQ(grid.currentIndex().column(), 1);
        }
    }
}

int main(int argc, char** argv)
{
    // The application object must exist before any widget is built; InitGoogleTest then removes
    // its own flags from argv, and tests defined after main are still registered.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

TEST(DataGrid, WidthsTheUserDraggedSurviveLoadsAndFilters)
{
    RowSet rows;
    rows.addTextColumn(u"nombre"_s, 20);
    rows.addTextColumn(u"ci"_s, 8);
    DataGrid grid;
    grid.setRowSet(&rows);
    const std::vector<GridColumn> columns{{u"nombre"_s, u"Nombre"_s, 100, false, {}, {}},
                                          {u"ci"_s, u"CI"_s, 60, false, {}, {}}};
    grid.setColumns(columns);
    grid.horizontalHeader()->resizeSection(0, 230);   // as a drag of the title's edge does

    fill(rows, {"ana", "juan"});
    // Hides ana, so both the load and the filter change reach the grid after the drag and must not
    // bring back the configured 100.
    rows.setFilter([](const RowSet& r, int row) { return r.text(row, 0) != u"ana"_s; });
    rows.setFiltered(true);
    EXPECT_EQ(grid.columnWidth(0), 230);
    EXPECT_EQ(grid.columnWidth(1), 60);

    // New columns are laid out as they say.
    grid.setColumns(columns);
    EXPECT_EQ(grid.columnWidth(0), 100);
}

TEST(DataGrid, CodesStatesAndDatesAreShownWholeAndNamesKeepTheirWidth)
{
    RowSet rows;
    // Each field is declared with its text size; ver is declared too, although its grid column
    // only shows an icon.
    for (const auto& [name, size] : {std::pair{u"codigo", 20}, {u"estado", 30}, {u"fecha", 19}, {u"nombre", 60},
                                     {u"ver", 1}})
        rows.addTextColumn(QString::fromUtf16(name), size);
    const char* values[][4] = {
        {"20240100017", "REGISTRADO", "2024-01-04 08:05", "MARIA FERNANDA GUTIERREZ DE LA QUINTANILLA"},
        {"202401", "VERIFICADO", "2024-01-04", "ANA"},
        {"9", "SUSPENSIÓN TEMPORAL", "", "WILLIAM WWWWW"},   // the widest state, not ASCII
    };
    {
        // One batch around all three rows, so the grid sizes its columns once, from the finished
        // load.
        RowSet::Batch batch(rows);
        for (const auto& v : values) {
            rows.append();
            rows.setText(u"codigo", QString::fromUtf8(v[0]));
            rows.setText(u"estado", QString::fromUtf8(v[1]));
            rows.setText(u"fecha", QString::fromUtf8(v[2]));
            rows.setText(u"nombre", QString::fromUtf8(v[3]));
            rows.post();
        }
    }
    // Given 90 pixels and elide: the column keeps 90 and cuts the first row's long name instead of
    // growing.
    GridColumn name{u"nombre"_s, u"Nombre"_s, 90, false, {}, {}};
    name.elide = true;
    // Given widths narrower than the values and the titles are the least widths only.
    ShownGrid shown(&rows, {{u"codigo"_s, u"Cod."_s, 30, false, {}, {}},
                            {u"estado"_s, u"Estado actual"_s, 40, false, {}, {}},
                            {u"fecha"_s, u"Fecha"_s, -1, false, {}, {}},
                            name,
                            {u"ver"_s, u"Verificar"_s, 20, false, {}, solidIcon(Qt::red), true}});
    DataGrid& grid = *shown.grid;
    ASSERT_TRUE(shown.show());

    // Every visible row is checked in the code, state and date columns, and then no column of the
    // five may be narrower than its title's size hint.
    const auto allWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int column : {0, 1, 2})
            for (int row = 0; row < grid.model()->rowCount(); ++row)
                EXPECT_TRUE(shownWhole(grid, row, column)) << column << "," << row;
        for (int column = 0; column < 5; ++column)
            EXPECT_GE(grid.columnWidth(column), grid.horizontalHeader()->sectionSizeHint(column)) << column;
    };
    allWhole("loaded");
    // The window grew from its 300 pixels so that every column is in view.
    EXPECT_LE(grid.horizontalHeader()->length(), grid.viewport()->width());

    // The name column keeps its width; its long name is shortened, whole in the tooltip,
    // shown where the cell cuts it and not over a name that fits.
    EXPECT_EQ(grid.columnWidth(3), 90);
    EXPECT_FALSE(shownWhole(grid, 0, 3));
    EXPECT_EQ(grid.model()->index(0, 3).data(Qt::ToolTipRole).toString(),
              u"MARIA FERNANDA GUTIERREZ DE LA QUINTANILLA"_s);
    // Any tip is hidden and waited out first, so a tip left by the previous call cannot be read as
    // this one's; a ToolTip help event is then sent straight to the viewport at the cell's centre,
    // and the shown text is returned, or an empty string when no tip shows.
    const auto hoverTip = [&](int row, int column) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QPoint at = grid.visualRect(grid.model()->index(row, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(hoverTip(0, 3), u"MARIA FERNANDA GUTIERREZ DE LA QUINTANILLA"_s);
    EXPECT_EQ(hoverTip(1, 3), QString());
    EXPECT_EQ(hoverTip(0, 0), QString());
    QToolTip::hideText();

    // A row changed in place, a filter and a larger font keep every value whole.
    rows.setCurrentRow(2);
    // Longer than any loaded state, so the column must widen after an edit to a single row.
    rows.setText(u"estado", u"OBSERVADO POR EL RESPONSABLE"_s);
    // 14 characters fit the code field's size of 20, so the text is stored whole and must also be
    // shown whole.
    rows.setText(u"codigo", u"20249999999999"_s);
    allWhole("edited in place");
    // Hides the row whose code is 202401.
    rows.setFilter([](const RowSet& r, int row) { return r.text(row, 0) != u"202401"_s; });
    rows.setFiltered(true);
    allWhole("filtered");
    QFont larger = grid.font();
    larger.setPixelSize(22);
    // Widths must follow a font change too, not only changes in the rows.
    grid.setFont(larger);
    allWhole("in a larger font");

}

TEST(DataGrid, ADoubleClickOnATitleEdgeFitsTheColumn)
{
    RowSet rows;
    rows.addTextColumn(u"codigo"_s, 30);
    rows.addTextColumn(u"nombre"_s, 60);
    {
        RowSet::Batch batch(rows);
        for (const char* v : {"2024010001", "WWWWWWWWWWWWWWWWWWWW"}) {
            rows.append();
            rows.setText(u"codigo", QString::fromUtf8(v));
            rows.setText(u"nombre", QString::fromUtf8(v));
            rows.post();
        }
    }
    GridColumn name{u"nombre"_s, u"Nombre"_s, 60, false, {}, {}};
    name.elide = true;
    // 700 pixels leave room for both columns once they are fitted.
    ShownGrid shown(&rows, {{u"codigo"_s, u"Cod."_s, -1, false, {}, {}}, name}, 700);
    DataGrid& grid = *shown.grid;
    ASSERT_TRUE(shown.show());
    QHeaderView* header = grid.horizontalHeader();
    header->resizeSection(0, 15);   // dragged far too narrow
    ASSERT_FALSE(shownWhole(grid, 0, 0));
    // Row 1's name is twenty W's in a 60-pixel column, already cut before any fitting.
    ASSERT_FALSE(shownWhole(grid, 1, 1));
    for (int column : {0, 1}) {
        // The last pixel of each section, the edge that a double click fits; fitting column 0
        // moves column 1's edge, so each position is read just before its own click.
        const QPoint edge(header->sectionViewportPosition(column) + header->sectionSize(column) - 1, header->height() / 2);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, edge);
    }
    EXPECT_TRUE(shownWhole(grid, 0, 0));
    EXPECT_TRUE(shownWhole(grid, 1, 0));
    EXPECT_TRUE(shownWhole(grid, 1, 1));   // a name too, once the user asks for it
}

TEST(DataGrid, ItsWindowGrowsToShowEveryColumnWithinTheScreen)
{
    // The available geometry leaves out task bars, so it is the widest area a window's frame may
    // take.
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    struct Case {
        int columns;
        int width;
        bool fixedSize;   // a window with a single border: the program widens it
        bool allInView;
    } cases[] = {{6, 110, false, true}, {6, 110, true, true}, {40, 200, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns, fixed " << c.fixedSize);
        RowSet rows;
        std::vector<GridColumn> columns;
        for (int i = 0; i < c.columns; ++i) {
            rows.addTextColumn(u"c"_s + QString::number(i), 10);
            columns.push_back({u"c"_s + QString::number(i), u"C"_s + QString::number(i), c.width, false, {}, {}});
        }
        ShownGrid shown(&rows, columns);
        if (c.fixedSize)
            shown.window.setFixedSize(300, 300);
        ASSERT_TRUE(shown.show());
        QCoreApplication::processEvents();
        EXPECT_GT(shown.window.width(), 300);
        // The frame, borders included, must stay within the screen.
        EXPECT_LE(shown.window.frameGeometry().width(), screenWidth);
        // A header no longer than the viewport means every column is in view.
        EXPECT_EQ(shown.grid->horizontalHeader()->length() <= shown.grid->viewport()->width(), c.allInView);
    }
}

// A column shown for a while (the role picker's "Seleccionar") widens the window; when it
// goes, the window gives back what it grew, never more.
TEST(DataGrid, ItsWindowGivesBackWhatItGrewWhenColumnsGo)
{
    for (const bool fixedSize : {false, true}) {
        SCOPED_TRACE(testing::Message() << "fixed " << fixedSize);
        RowSet rows;
        std::vector<GridColumn> columns;
        for (int i = 0; i < 4; ++i) {
            rows.addTextColumn(u"c"_s + QString::number(i), 10);
            columns.push_back({u"c"_s + QString::number(i), u"C"_s + QString::number(i), 110, false, {}, {}});
        }
        // Starts with one 110-pixel column in a 400-pixel window.
        ShownGrid shown(&rows, {columns[0]}, 400);
        if (fixedSize)
            shown.window.setFixedSize(400, 300);
        ASSERT_TRUE(shown.show());
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.window.width(), 400);    // one column fits: nothing to grow
        // Four columns of 110 need 440 pixels plus the frame, more than 400, so the window must
        // grow.
        shown.grid->setColumns(columns);
        QCoreApplication::processEvents();
        EXPECT_GT(shown.window.width(), 400);
        // Two columns need 220 pixels, so the window goes back to exactly 400: the width it had
        // before growing, and not the narrower width two columns would allow.
        shown.grid->setColumns({columns[0], columns[1]});
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.window.width(), 400);
        EXPECT_LE(shown.grid->horizontalHeader()->length(), shown.grid->viewport()->width());
    }
}
