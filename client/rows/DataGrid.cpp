#include "rows/DataGrid.h"

#include "rows/RowSet.h"
#include "rows/RowSetModel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QtMath>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace {

constexpr int kDefaultColumnWidth = 64;

// The space the item delegate keeps on each side of a cell's text.
int textMargin(const QWidget* view)
{
    return view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

// Paints data cells as usual and an action column's icon over its (empty) cell.
class ActionIconDelegate : public QStyledItemDelegate {
public:
    ActionIconDelegate(RowSetModel* model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!model_->isActionColumn(index.column()))
            return;
        const QPixmap& icon = model_->gridColumn(index.column()).icon;
        if (icon.isNull())
            return;
        painter->drawPixmap(actionIconRect(option.rect, icon.width()), icon);
    }

    // A cell's tooltip (its whole text) shows only where the cell shortens the text.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() == QEvent::ToolTip && index.isValid() && !model_->isActionColumn(index.column())) {
            const QString text = index.data(Qt::DisplayRole).toString();
            if (option.fontMetrics.horizontalAdvance(text) <= option.rect.width() - 2 * textMargin(view)) {
                QToolTip::hideText();
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    RowSetModel* model_;
};

GridExportHandler& exportHandler()
{
    static GridExportHandler handler;
    return handler;
}

}  // namespace

void setGridExportHandler(GridExportHandler handler) { exportHandler() = std::move(handler); }

QRect actionIconRect(const QRect& cell, int iconWidth)
{
    const int centre = cell.left() + cell.width() / 2;
    const int half = iconWidth / 2;
    return QRect(centre - half, cell.top(), 2 * half, cell.height());
}

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), model_(new RowSetModel(this)),
      exportXlsx_(new QAction(QStringLiteral("Exportar a Excel (.xlsx)..."), this)),
      exportCsv_(new QAction(QStringLiteral("Exportar a CSV..."), this))
{
    // The export entries of the context menu; Ctrl+E works while the grid has the focus, so
    // that in a window of two grids it exports the one the user is in.
    exportXlsx_->setObjectName(QStringLiteral("exportarExcel"));
    exportCsv_->setObjectName(QStringLiteral("exportarCsv"));
    exportXlsx_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    exportXlsx_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(exportXlsx_);
    // Only a dispatch to the one export handler: the grid sits below the failure boundary,
    // and the handler the program installs (installGridExport) runs under it.
    connect(exportXlsx_, &QAction::triggered, this, [this] { runExport(ExportFormat::Xlsx); });
    connect(exportCsv_, &QAction::triggered, this, [this] { runExport(ExportFormat::Csv); });

    setModel(model_);
    setItemDelegate(new ActionIconDelegate(model_, this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSortingEnabled(false);
    setWordWrap(false);

    QHeaderView* rowsHeader = verticalHeader();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setMinimumSectionSize(1);

    QHeaderView* titles = horizontalHeader();
    titles->setDefaultSectionSize(kDefaultColumnWidth);
    titles->setSectionsClickable(true);
    // A title click reports the column; it does not select the column's cells.
    disconnect(titles, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(titles, &QHeaderView::sectionEntered, this, nullptr);
    connect(titles, &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < model_->columnCount())
            Q_EMIT titleClicked(model_->gridColumn(section).field);
    });

    // A reset drops the current cell; the column is taken over by the cell the grid moves to
    // afterwards, so a load or a filter change does not move the user to the first column.
    // A reset also lays every column out again: the widths the user dragged are taken over
    // (unless the columns themselves changed) where the new rows fit in them.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (currentIndex().isValid())
            keptColumn_ = currentIndex().column();
        shownWidths_.clear();
        if (!columnsChanged_)
            for (int i = 0; i < model_->columnCount(); ++i)
                shownWidths_.push_back(isColumnHidden(i) ? 0 : columnWidth(i));
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnLayout();
        if (int(shownWidths_.size()) == model_->columnCount())
            for (int i = 0; i < model_->columnCount(); ++i)
                if (!isColumnHidden(i) && shownWidths_[size_t(i)] > columnWidth(i))
                    setColumnWidth(i, shownWidths_[size_t(i)]);
        shownWidths_.clear();
        columnsChanged_ = false;
        scheduleWindowFit();
        if (RowSet* rows = model_->rowSet())
            followCurrentRow(rows->currentRow());
    });
    // A row changed in place (a new state, a corrected code) widens its columns if it must.
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                growColumns(topLeft.row(), bottomRight.row());
            });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onCurrentChanged(current); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        RowSet* rows = model_->rowSet();
        const int row = model_->rowSetRow(index.row());
        if (!rows || row < 0)
            return;
        rows->setCurrentRow(row);
        Q_EMIT cellClicked(model_->gridColumn(index.column()).field);
    });
}

void DataGrid::setRowSet(RowSet* rows)
{
    if (RowSet* old = model_->rowSet())
        disconnect(old, nullptr, this, nullptr);
    columnsChanged_ = true;   // default widths follow the row set's field sizes
    model_->setRowSet(rows);
    if (rows)
        connect(rows, &RowSet::currentRowChanged, this, [this] { scheduleFollow(); });
}

RowSet* DataGrid::rowSet() const { return model_->rowSet(); }

void DataGrid::setColumns(std::vector<GridColumn> columns)
{
    columnsChanged_ = true;
    model_->setColumns(std::move(columns));
}

void DataGrid::setRowHeight(int pixels) { verticalHeader()->setDefaultSectionSize(pixels); }

int DataGrid::selectedColumn() const
{
    const QModelIndex current = currentIndex();
    const int column = current.isValid() ? current.column() : keptColumn_;
    return column >= 0 && column < model_->columnCount() ? column : -1;
}

QString DataGrid::selectedField() const
{
    const int column = selectedColumn();
    return column >= 0 ? model_->gridColumn(column).field : QString();
}

std::function<bool(const RowSet& rows, int row)> selectedColumnFilter(const DataGrid& grid, QStringList columns,
                                                                       std::function<QString()> needle)
{
    struct Kept {
        QString field;
        int rowColumn = -1;    // the row set's column to search, -1 when every row passes
        const RowSet* rows = nullptr;
        QString needle;
        QByteArray needleUtf8;
    };
    return [&grid, columns = std::move(columns), needle = std::move(needle),
            kept = std::make_shared<Kept>()](const RowSet& rows, int row) {
        const QString field = grid.selectedField();
        if (&rows != kept->rows || field != kept->field) {
            kept->rows = &rows;
            kept->field = field;
            kept->rowColumn = columns.contains(field, Qt::CaseInsensitive) ? rows.columnIndex(field) : -1;
        }
        if (kept->rowColumn < 0)
            return true;
        const QString text = needle();
        if (text != kept->needle || kept->needleUtf8.isNull()) {
            kept->needle = text;
            kept->needleUtf8 = text.toUtf8();
            if (kept->needleUtf8.isNull())
                kept->needleUtf8 = QByteArray("");
        }
        // Cells hold whole UTF-8 characters, so a byte match is a match of whole characters.
        const std::string_view cell = rows.utf8(row, kept->rowColumn);
        return cell.find(std::string_view(kept->needleUtf8.constData(), size_t(kept->needleUtf8.size())))
               != std::string_view::npos;
    };
}

void DataGrid::applyColumnLayout()
{
    const auto& columns = model_->columns();
    for (int i = 0; i < int(columns.size()); ++i) {
        const GridColumn& column = columns[size_t(i)];
        setColumnHidden(i, column.hidden || column.width == 0);
    }
    for (int i = 0; i < int(columns.size()); ++i)
        if (!isColumnHidden(i))
            setColumnWidth(i, neededColumnWidth(i));
}

void DataGrid::growColumns(int firstRow, int lastRow)
{
    for (int i = 0; i < model_->columnCount(); ++i) {
        if (isColumnHidden(i))
            continue;
        const int widest = widestValueWidth(i, firstRow, lastRow);
        if (widest > columnWidth(i))
            setColumnWidth(i, widest);
    }
    scheduleWindowFit();
}

int DataGrid::neededColumnWidth(int column) const
{
    return std::max(leastColumnWidth(column), widestValueWidth(column, 0, model_->rowCount() - 1));
}

int DataGrid::neededWidth() const
{
    int width = horizontalHeader()->length() + 2 * frameWidth();
    if (verticalHeader()->isVisible())
        width += verticalHeader()->width();
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += verticalScrollBar()->sizeHint().width();
    return width;
}

int DataGrid::leastColumnWidth(int column) const
{
    const GridColumn& grid = model_->gridColumn(column);
    int least = grid.width > 0 ? grid.width : defaultColumnWidth(grid);
    least = std::max(least, horizontalHeader()->sectionSizeHint(column));
    if (model_->isActionColumn(column) && !grid.icon.isNull())
        least = std::max(least, grid.icon.width());
    return least;
}

int DataGrid::widestValueWidth(int column, int firstRow, int lastRow) const
{
    const RowSet* rows = model_->rowSet();
    const int dataColumn = model_->dataColumn(column);
    if (!rows || dataColumn < 0 || model_->gridColumn(column).elide)
        return 0;
    // Measured as the cell lays its text out (fractional advances), rounded up. A list of
    // thousands of rows is measured on every load: a text of ASCII characters is taken as the
    // sum of its characters' advances (kerning mostly narrows a text, the pixel of slack below
    // covers the rest), twelve times faster than laying it out; any other text is laid out.
    const QFontMetricsF metrics(font());
    std::array<qreal, 128> advance;
    advance.fill(-1);
    qreal widest = 0;
    for (int shown = std::max(firstRow, 0); shown <= lastRow && shown < model_->rowCount(); ++shown) {
        const std::string_view text = rows->utf8(rows->visibleRow(shown), dataColumn);
        qreal width = 0;
        for (const char byte : text) {
            const auto c = static_cast<unsigned char>(byte);
            if (c >= 128) {
                width = metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
                break;
            }
            if (advance[c] < 0)
                advance[c] = metrics.horizontalAdvance(QChar(char16_t(c)));
            width += advance[c];
        }
        widest = std::max(widest, width);
    }
    // The delegate's margins on both sides, the grid line the cell gives up, and a pixel for
    // the rounding of the text's layout.
    return widest > 0 ? qCeil(widest) + 2 * textMargin(this) + (showGrid() ? 1 : 0) + 1 : 0;
}

int DataGrid::sizeHintForColumn(int column) const
{
    // A double click on a title's edge fits the column to the texts in view, as Qt does,
    // but never narrower than a code, date or state of any row, nor than an action's icon.
    int fitted = QTableView::sizeHintForColumn(column);
    if (column < 0 || column >= model_->columnCount())
        return fitted;
    if (model_->isActionColumn(column))
        return std::max(fitted, model_->gridColumn(column).icon.width());
    return std::max(fitted, widestValueWidth(column, 0, model_->rowCount() - 1));
}

void DataGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    fitWindowToColumns();
}

void DataGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // Widths measured in the old font would cut texts in a larger one.
    if (event->type() == QEvent::FontChange)
        for (int i = 0; i < model_->columnCount(); ++i)
            if (!isColumnHidden(i))
                setColumnWidth(i, std::max(columnWidth(i), neededColumnWidth(i)));
}

void DataGrid::contextMenuEvent(QContextMenuEvent* event)
{
    if (!exportHandler()) {
        QTableView::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    menu.addAction(exportXlsx_);
    menu.addAction(exportCsv_);
    menu.exec(event->globalPos());
}

void DataGrid::runExport(ExportFormat format)
{
    if (const GridExportHandler& handler = exportHandler())
        handler(*this, format);
}

void DataGrid::scheduleWindowFit()
{
    if (windowFitPending_ || !isVisible())
        return;
    windowFitPending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        windowFitPending_ = false;
        fitWindowToColumns();
    }, Qt::QueuedConnection);
}

void DataGrid::fitWindowToColumns()
{
    // The window grows until every column is in view, as far as the screen allows, and gives
    // back what it grew when columns go (a picker's column hidden again); a maximised window
    // is as large as it gets.
    QWidget* top = window();
    if (!isVisible() || top->isMaximized() || top->isFullScreen())
        return;
    const int missing = neededWidth() - width();
    if (missing < 0 && widenedBy_ > 0) {
        const int spare = std::min(widenedBy_, -missing);
        widenedBy_ -= spare;
        setWindowWidth(top->width() - spare);
        return;
    }
    if (missing <= 0)
        return;
    const int frameExtra = top->frameGeometry().width() - top->width();
    int widest = windowHasFixedWidth() ? QWIDGETSIZE_MAX : top->maximumWidth();
    if (const QScreen* screen = top->screen())
        widest = std::min(widest, screen->availableGeometry().width() - frameExtra);
    const int newWidth = std::min(top->width() + missing, widest);
    if (newWidth <= top->width())
        return;
    widenedBy_ += newWidth - top->width();
    setWindowWidth(newWidth);
}

// A window of fixed size (a single border) is one the user cannot widen: the program does.
bool DataGrid::windowHasFixedWidth() const
{
    return window()->minimumWidth() == window()->maximumWidth();
}

void DataGrid::setWindowWidth(int newWidth)
{
    // It changes on both sides alike, so that a centred window stays centred, and stays on
    // the screen.
    QWidget* top = window();
    const int change = newWidth - top->width();
    const int frameExtra = top->frameGeometry().width() - top->width();
    if (windowHasFixedWidth())
        top->setFixedWidth(newWidth);
    else
        top->resize(newWidth, top->height());
    const QScreen* screen = top->screen();
    if (screen && top->isWindow()) {
        const QRect available = screen->availableGeometry();
        const int widthOnScreen = newWidth + frameExtra;
        const int x = std::clamp(top->x() - change / 2, available.left(),
                                 std::max(available.left(), available.right() + 1 - widthOnScreen));
        top->move(x, top->y());
    }
}

int DataGrid::defaultColumnWidth(const GridColumn& column) const
{
    // A name column: as wide as the field's longest text (its size, in digit widths) or its
    // title, whichever is wider, up to a bound; a field without a size keeps the grid's
    // default width. Any other column takes the default width and grows to its title and its
    // widest value.
    constexpr int kMostCharacters = 40;
    constexpr int kCellPadding = 10;
    const RowSet* rows = model_->rowSet();
    const int index = rows ? rows->columnIndex(column.field) : -1;
    if (!column.elide || index < 0 || rows->columnType(index) != RowSet::ColumnType::Text || rows->columnSize(index) <= 0)
        return kDefaultColumnWidth;
    const int characters = std::min(rows->columnSize(index), kMostCharacters);
    const int text = characters * fontMetrics().horizontalAdvance(u'0');
    const int title = horizontalHeader()->fontMetrics().horizontalAdvance(column.title);
    return std::max(text, title) + kCellPadding;
}

void DataGrid::scheduleFollow()
{
    // Code that walks many rows with first()/next() moves the current row thousands of
    // times; the grid catches up once, when control returns to the event loop.
    if (followPending_)
        return;
    followPending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        followPending_ = false;
        if (RowSet* rows = model_->rowSet())
            followCurrentRow(rows->currentRow());
    }, Qt::QueuedConnection);
}

void DataGrid::followCurrentRow(int row)
{
    if (syncing_)
        return;
    const int shown = model_->modelRow(row);
    if (shown < 0 || model_->columnCount() == 0)
        return;
    int column = currentIndex().isValid() ? currentIndex().column() : std::max(keptColumn_, 0);
    column = std::min(column, model_->columnCount() - 1);
    while (column < model_->columnCount() - 1 && isColumnHidden(column))
        ++column;
    syncing_ = true;
    setCurrentIndex(model_->index(shown, column));
    syncing_ = false;
}

void DataGrid::onCurrentChanged(const QModelIndex& current)
{
    if (current.isValid())
        keptColumn_ = current.column();
    RowSet* rows = model_->rowSet();
    if (syncing_ || !rows || !current.isValid())
        return;
    const int row = model_->rowSetRow(current.row());
    if (row >= 0 && row != rows->currentRow()) {
        syncing_ = true;
        rows->setCurrentRow(row);
        syncing_ = false;
    }
}
