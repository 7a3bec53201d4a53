/*
 * Shows a modal preview of a Document and drives printing and PDF export from it. The dialog keeps
 * its own copy of the document, and PageView, inside a scroll area, draws that copy's pages
 * stacked with a gap between them. Page navigation works entirely through the vertical scroll bar:
 * goToPage sets its value from PageView::pageTop, currentPage reads it back through
 * PageView::pageAt, and the page label follows the bar's changes. setZoom records whether the zoom
 * tracks the window width, and resizeEvent recomputes that zoom. Printing and export use Painter's
 * functions, and injectable choosers can replace the system's file and print dialogs.
 */
#include "report/PreviewDialog.h"

#include "report/Painter.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace report {

// The pages one under another; paints only the pages that intersect the exposed area.
class PageView : public QWidget {
public:
    // Holds a reference to the dialog's own copy of the document, which outlives this child
    // widget.
    PageView(const Document& document, QWidget* parent) : QWidget(parent), document_(document)
    {
        // paintEvent fills the whole exposed area itself, so Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAutoFillBackground(false);
    }

    static constexpr int gap = 16;

    void setZoom(double z)
    {
        // The fixed size makes the scroll area's bars match the zoomed pages.
        zoom_ = std::clamp(z, 0.1, 8.0);
        const QSize s = sizeHint();
        setFixedSize(s);
        update();
    }
    double zoom() const { return zoom_; }

    QSize sizeHint() const override
    {
        // At least one page of room, so an empty document still shows a page-sized area.
        const int n = std::max<int>(1, int(document_.pages.size()));
        const double w = document_.pageSize.width() * zoom_;
        const double h = document_.pageSize.height() * zoom_;
        // E.g. three pages 1056 high at zoom 1: 3168 plus four gaps of 16 gives 3232.
        return {int(std::ceil(w)) + 2 * gap, int(std::ceil(h * n)) + gap * (n + 1)};
    }

    // Top of a page in widget pixels.
    int pageTop(int index) const
    {
        // E.g. page 2 with pages 1056 high at zoom 1: 16 + 2 × 1072 = 2160.
        return gap + int(std::floor(index * (document_.pageSize.height() * zoom_ + gap)));
    }

    int pageAt(int y) const
    {
        const double step = document_.pageSize.height() * zoom_ + gap;
        // Subtracting half a gap counts a point in the gap above a page as that page; the clamp
        // keeps any y within the existing pages.
        return std::clamp(int((y - gap / 2) / step), 0, std::max(0, int(document_.pages.size()) - 1));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), palette().color(QPalette::Dark));
        const double pw = document_.pageSize.width() * zoom_;
        const double ph = document_.pageSize.height() * zoom_;
        // Centred when the widget is wider than a page, never closer than one gap to the left
        // edge.
        const int left = std::max(gap, int((width() - pw) / 2));
        for (int i = 0; i < int(document_.pages.size()); ++i) {
            const QRectF pageRect(left, pageTop(i), pw, ph);
            // Pages run top to bottom, so pages above the exposed area are skipped and the first
            // one below it ends the loop.
            if (pageRect.bottom() < event->rect().top())
                continue;
            if (pageRect.top() > event->rect().bottom())
                break;
            // A translucent shadow 3 pixels down and right of the page.
            p.fillRect(pageRect.translated(3, 3), QColor(0, 0, 0, 90));
            p.fillRect(pageRect, Qt::white);
            p.save();
            p.setClipRect(pageRect);
            p.translate(pageRect.topLeft());
            // After translate and scale, the painter works in report pixels, as paintPage expects;
            // zoom doubles as the device scale so bar modules snap to whole widget pixels.
            p.scale(zoom_, zoom_);
            paintPage(p, document_.pages[size_t(i)], logicalDpiY(), zoom_);
            p.restore();
        }
    }

private:
    const Document& document_;
    double zoom_ = 1;
};

namespace {

// An icon-only button: its accessible name says what it does, for screen readers and for
// tools that find controls by name; the tool tip adds the key that does the same.
QToolButton* toolButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& objectName,
                        const QString& name, const QString& key)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAccessibleName(name);
    b->setToolTip(QStringLiteral("%1 (%2)").arg(name, key));
    b->setAutoRaise(true);
    return b;
}

}  // namespace

// The document is copied into the dialog, so the caller's document may go away while the dialog is
// open.
PreviewDialog::PreviewDialog(const Document& document, const QString& title, QWidget* parent)
    : QDialog(parent), document_(document)
{
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Vista previa") : title);
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* first = toolButton(this, QStyle::SP_MediaSkipBackward, QStringLiteral("firstPage"),
                             QStringLiteral("Primera página"), QStringLiteral("Inicio"));
    auto* prev = toolButton(this, QStyle::SP_ArrowLeft, QStringLiteral("previousPage"),
                            QStringLiteral("Página anterior"), QStringLiteral("Re Pág"));
    auto* next = toolButton(this, QStyle::SP_ArrowRight, QStringLiteral("nextPage"),
                            QStringLiteral("Página siguiente"), QStringLiteral("Av Pág"));
    auto* last = toolButton(this, QStyle::SP_MediaSkipForward, QStringLiteral("lastPage"),
                            QStringLiteral("Última página"), QStringLiteral("Fin"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("pageNumber"));
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("zoom"));
    zoomBox_->setAccessibleName(QStringLiteral("Zoom"));
    // Item 0 carries 0, which setZoom reads as "fit the page width"; items 1 to 6 carry 0.5 to
    // 2.0.
    zoomBox_->addItem(QStringLiteral("Ajustar al ancho"), 0.0);
    for (const int pct : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1 %").arg(pct), pct / 100.0);
    auto* printButton = new QPushButton(QStringLiteral("&Imprimir..."), this);
    printButton->setObjectName(QStringLiteral("print"));
    auto* pdfButton = new QPushButton(QStringLiteral("&Exportar PDF..."), this);
    pdfButton->setObjectName(QStringLiteral("exportPdf"));
    auto* closeButton = new QPushButton(QStringLiteral("&Cerrar"), this);
    closeButton->setObjectName(QStringLiteral("close"));
    // Without auto-default none of these buttons becomes the default when focused, so Enter does
    // not print or export.
    for (QPushButton* b : {printButton, pdfButton, closeButton})
        b->setAutoDefault(false);
    // With no pages there is nothing to print or export.
    const bool hasPages = !document_.pages.empty();
    printButton->setEnabled(hasPages);
    pdfButton->setEnabled(hasPages);

    auto* bar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{first, prev, pageLabel_, next, last, zoomBox_})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(printButton);
    bar->addWidget(pdfButton);
    bar->addWidget(closeButton);

    view_ = new PageView(document_, this);
    view_->setObjectName(QStringLiteral("pages"));
    view_->setAccessibleName(QStringLiteral("Páginas del documento"));
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pageArea"));
    scroll_->setAccessibleName(QStringLiteral("Vista previa del documento"));
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setFocusPolicy(Qt::StrongFocus);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);
    layout->addWidget(status_);

    connect(first, &QToolButton::clicked, this, [this] { goToPage(0); });
    connect(prev, &QToolButton::clicked, this, [this] { goToPage(currentPage() - 1); });
    connect(next, &QToolButton::clicked, this, [this] { goToPage(currentPage() + 1); });
    connect(last, &QToolButton::clicked, this, [this] { goToPage(int(document_.pages.size()) - 1); });
    // Connected before the initial index is set below, so that choice also goes through setZoom.
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(zoomBox_->itemData(i).toDouble()); });
    connect(printButton, &QPushButton::clicked, this, &PreviewDialog::print);
    connect(pdfButton, &QPushButton::clicked, this, &PreviewDialog::exportPdfInteractive);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewDialog::updatePageLabel);

    // fit the screen: the page width at 100 % where there is room, never larger than the screen
    const QRect avail = (parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen())
                            ->availableGeometry();
    // E.g. a page 816 wide gives 816 + 32 + 60 = 908; on a screen with 1728 pixels of room (90 %
    // of 1920) the preview opens at 100 %.
    const int wantW = int(document_.pageSize.width()) + 2 * PageView::gap + 60;
    resize(std::min(wantW, int(avail.width() * 0.9)), int(avail.height() * 0.9));
    // Index 3 is 100 %, index 0 fits the width.
    zoomBox_->setCurrentIndex(wantW <= avail.width() * 0.9 ? 3 : 0);
    // Called as well because setCurrentIndex emits nothing when the index stays 0.
    setZoom(zoomBox_->currentData().toDouble());
    scroll_->setFocus();
}

PreviewDialog::~PreviewDialog() = default;

int PreviewDialog::currentPage() const
{
    // One gap down from the scroll position, so the page whose top gap is in view counts as
    // current.
    return view_->pageAt(scroll_->verticalScrollBar()->value() + PageView::gap);
}

void PreviewDialog::goToPage(int index)
{
    if (document_.pages.empty())
        return;
    index = std::clamp(index, 0, int(document_.pages.size()) - 1);
    // Scrolls to half a gap above the page top. E.g. page 2 (top 2160, step 1072) sets 2152, and
    // currentPage then reads pageAt(2168) = int(2160 / 1072) = 2, so going there and reading back
    // agree.
    scroll_->verticalScrollBar()->setValue(view_->pageTop(index) - PageView::gap / 2);
    // Also called directly because the scroll bar emits nothing when its value does not change.
    updatePageLabel();
}

void PreviewDialog::setZoom(double factor)
{
    // Read before the zoom changes, so the same page is brought back to the top afterwards.
    const int page = currentPage();
    double z = factor;
    fitWidth_ = z <= 0;
    if (fitWidth_) {
        // the scroll area's own width: its viewport follows only after the next layout pass
        const int room = scroll_->width() - scroll_->verticalScrollBar()->sizeHint().width()
            - 2 * scroll_->frameWidth() - 2 * PageView::gap;
        // The lower bound matches PageView's own minimum zoom.
        z = std::max(0.1, room / document_.pageSize.width());
    }
    view_->setZoom(z);
    goToPage(page);
}

double PreviewDialog::zoom() const
{
    return view_->zoom();
}

void PreviewDialog::updatePageLabel()
{
    const int n = int(document_.pages.size());
    // Page numbers are shown 1-based.
    pageLabel_->setText(n == 0 ? QStringLiteral("Sin páginas")
                               : QStringLiteral("Página %1 de %2").arg(currentPage() + 1).arg(n));
}

bool PreviewDialog::exportPdf(const QString& path, QString* errorText)
{
    // The wait cursor covers the whole write, which runs on this thread and blocks the dialog.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = writePdf(document_, path, errorText);
    QApplication::restoreOverrideCursor();
    return ok;
}

QString PreviewDialog::suggestedFileName() const
{
    QString name = windowTitle();
    // Backslash, slash, colon, star, question mark, double quote, angle brackets, pipe and control
    // characters each become an underscore; e.g. "Ventas: enero" gives "Ventas_ enero.pdf".
    static const QRegularExpression forbidden(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f])"));
    name.replace(forbidden, QStringLiteral("_"));
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("reporte");
    return name + QStringLiteral(".pdf");
}

void PreviewDialog::exportPdfInteractive()
{
    const QString caption = QStringLiteral("Exportar PDF");
    const QString filter = QStringLiteral("Documentos PDF (*.pdf)");
    QString path = chooseSaveFile_ ? chooseSaveFile_(caption, filter, suggestedFileName())
                                   : QFileDialog::getSaveFileName(this, caption, suggestedFileName(), filter);
    if (path.isEmpty())
        return;
    // The extension is added unless the name already ends in .pdf in any letter case.
    if (!path.endsWith(u".pdf", Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QString error;
    if (exportPdf(path, &error))
        status_->setText(QStringLiteral("PDF guardado en %1").arg(path));
    else
        status_->setText(QStringLiteral("No se pudo guardar el PDF: %1").arg(error));
}

namespace {

// The report's own sheet, printed whole from its corner: the paper it was laid out on, its
// orientation and no margins, so that what the painter draws at a position lands there on
// the paper (cheques go on pre-printed forms).
void useReportSheet(QPrinter& printer, const Document& document)
{
    printer.setFullPage(true);
    // Landscape when the laid-out page is wider than it is high.
    const auto orientation = document.pageSize.width() > document.pageSize.height() ? QPageLayout::Landscape
                                                                                      : QPageLayout::Portrait;
    printer.setPageLayout(QPageLayout(QPageSize(document.a4 ? QPageSize::A4 : QPageSize::Letter), orientation,
                                      QMarginsF(0, 0, 0, 0)));
}

}  // namespace

void PreviewDialog::print()
{
    if (document_.pages.empty())
        return;
    const int pageCount = int(document_.pages.size());
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog as well, so the dialog opens showing the report's sheet.
    useReportSheet(printer, document_);
    printer.setDocName(windowTitle());
    bool chosen = false;
    if (choosePrinter_) {
        chosen = choosePrinter_(printer, pageCount);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, pageCount);
        chosen = dialog.exec() == QDialog::Accepted;
    }
    if (!chosen)
        return;
    // The dialog takes the chosen printer's default paper and margins; the report is printed
    // on the sheet it was laid out for whatever the printer would default to.
    useReportSheet(printer, document_);
    int from = 0, to = pageCount - 1;
    // A page range is taken only when the user chose one; its 1-based bounds become 0-based and
    // the end is held to the last page. E.g. pages 2 to 5 of a 3-page document print indexes 1 to
    // 2.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage() - 1;
        to = std::min(to, printer.toPage() - 1);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter painter;
    if (painter.begin(&printer)) {
        for (int i = from; i <= to; ++i) {
            // As in writePdf, a new page comes before each page but the first.
            if (i > from)
                printer.newPage();
            paintPageOn(painter, printer, document_.pages[size_t(i)]);
        }
        painter.end();
        status_->setText(QStringLiteral("Documento enviado a la impresora"));
    } else {
        status_->setText(QStringLiteral("No se pudo imprimir"));
    }
    QApplication::restoreOverrideCursor();
}

void PreviewDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (fitWidth_) {
        // Lays the dialog out now so the scroll area already has its new width when the fit zoom
        // is computed from it.
        layout()->activate();
        setZoom(0);
    }
}

void PreviewDialog::keyPressEvent(QKeyEvent* event)
{
    // The platform's print shortcut prints from anywhere in the dialog.
    if (event->matches(QKeySequence::Print)) {
        print();
        return;
    }
    // These keys move by whole pages instead of scrolling by the scroll area's own steps.
    switch (event->key()) {
    case Qt::Key_Home: goToPage(0); return;
    case Qt::Key_End: goToPage(int(document_.pages.size()) - 1); return;
    case Qt::Key_PageDown: goToPage(currentPage() + 1); return;
    case Qt::Key_PageUp: goToPage(currentPage() - 1); return;
    default: break;
    }
    // Other keys, Escape among them, keep the dialog's usual handling.
    QDialog::keyPressEvent(event);
}

}  // namespace report
