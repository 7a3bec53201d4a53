#include "ui/DatePicker.h"

#include "ui/Dialogs.h"
#include "ui/Guard.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QSize>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The format without its quoted literal texts ("dd' de 'MMMM" -> "dd MMMM"), so that the
// letters of a literal are not taken for fields.
QString fieldsOnly(const QString& format)
{
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted)
            out += c;
    }
    return out;
}

bool hasAnyOf(const QString& format, QStringView letters)
{
    const QString fields = fieldsOnly(format);
    for (const QChar c : letters) {
        if (fields.contains(c))
            return true;
    }
    return false;
}

// Years a worker of the office can mean; "15/08/24" read as the year 24 is none of them.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2999;

} // namespace

DatePicker::DatePicker(QWidget* parent) : QLineEdit(parent), format_(u"dd/MM/yyyy"_s), keptDate_(2000, 1, 1)
{
    QAction* open = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    open->setObjectName(u"abrirCalendario"_s);
    open->setToolTip(u"Abrir el calendario"_s);
    // The button the field makes for the action, named for screen readers.
    for (QObject* shown : open->associatedObjects()) {
        if (auto* button = qobject_cast<QWidget*>(shown); button && button != this)
            button->setAccessibleName(u"Abrir el calendario"_s);
    }
    connectHandler(open, &QAction::triggered, this, &DatePicker::showCalendar);
    // A date typed and left: a valid one is shown again in the display format (a month typed
    // as a number shows its name), an invalid one stays as typed and is marked.
    connectHandler(this, &QLineEdit::editingFinished, this, [this] {
        const QDateTime value = parsed();
        if (value.isValid())
            show(value.date(), value.time());
        else
            setMarked(true);
    });
    connectHandler(this, &QLineEdit::textChanged, this, [this] {
        if (marked_ && hasValidDate())
            setMarked(false);
    });
    show(keptDate_, keptTime_);
    setDisplayFormat(format_);
}

bool DatePicker::hasDate() const
{
    return hasAnyOf(format_, u"dMy");
}

bool DatePicker::hasTime() const
{
    return hasAnyOf(format_, u"hHmsz");
}

void DatePicker::setDisplayFormat(const QString& format)
{
    const QDateTime value = parsed();
    format_ = format;
    if (value.isValid())
        show(value.date(), value.time());
    setToolTip(u"Escriba la fecha como "_s + example() + u" o elíjala en el calendario (Alt+Abajo)"_s);
}

QDateTime DatePicker::parsed() const
{
    const QString typed = text().trimmed();
    if (typed.isEmpty())
        return {};
    QStringList formats{format_};
    // A month shown by name may also be typed as its number.
    if (fieldsOnly(format_).contains(u"MMM"_s))
        formats.append(QString(format_).replace(u"MMMM"_s, u"MM"_s).replace(u"MMM"_s, u"MM"_s));
    for (const QString& format : formats) {
        // Read as UTC: a local time in a daylight-saving gap would otherwise be no time.
        const QDateTime read = locale().toDateTime(typed + u" UTC"_s, format + u" t"_s);
        if (!read.isValid())
            continue;
        const QDate day = hasDate() ? read.date() : keptDate_;
        const QTime clock = hasTime() ? read.time() : keptTime_;
        if (hasDate() && (day.year() < kFirstYear || day.year() > kLastYear))
            continue;
        return QDateTime(day, clock, Qt::UTC);
    }
    return {};
}

QDate DatePicker::date() const
{
    return parsed().date();
}

QTime DatePicker::time() const
{
    return parsed().time();
}

QDateTime DatePicker::dateTime() const
{
    return parsed();
}

bool DatePicker::hasValidDate() const
{
    return parsed().isValid();
}

void DatePicker::show(const QDate& date, const QTime& time)
{
    keptDate_ = date;
    keptTime_ = time;
    const bool shown = (!hasDate() || date.isValid()) && (!hasTime() || time.isValid());
    setText(shown ? locale().toString(QDateTime(date, time, Qt::UTC), format_) : QString());
    setMarked(false);
}

void DatePicker::setDate(const QDate& date)
{
    const QDateTime current = parsed();
    show(date, current.isValid() ? current.time() : keptTime_);
}

void DatePicker::setTime(const QTime& time)
{
    const QDateTime current = parsed();
    show(current.isValid() ? current.date() : keptDate_, time);
}

void DatePicker::setDateTime(const QDateTime& dateTime)
{
    show(dateTime.date(), dateTime.time());
}

QString DatePicker::example() const
{
    return locale().toString(QDateTime(QDate(2024, 8, 15), QTime(8, 0), Qt::UTC), format_);
}

QSize DatePicker::minimumSizeHint() const
{
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        const QString text = locale().toString(QDateTime(QDate(2024, month, 28), QTime(23, 58, 58), Qt::UTC), format_);
        widest = std::max(widest, fontMetrics().horizontalAdvance(text));
    }
    QSize size = QLineEdit::minimumSizeHint();
    // The frame and margins of the text, and the calendar button with its spacing.
    const int button = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 12;
    size.setWidth(widest + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) + 8 + button);
    return size;
}

QSize DatePicker::sizeHint() const
{
    return QSize(minimumSizeHint().width(), QLineEdit::sizeHint().height());
}

void DatePicker::setMarked(bool marked)
{
    if (marked == marked_)
        return;
    marked_ = marked;
    setStyleSheet(marked ? u"DatePicker { border: 2px solid rgb(196, 0, 0); }"_s : QString());
    setAccessibleDescription(marked ? u"Fecha no válida"_s : QString());
}

void DatePicker::showCalendar()
{
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setObjectName(u"calendario"_s);
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setGridVisible(true);
        auto choose = [this](QDate chosen) {
            setDate(chosen);
            calendar_->hide();
            setFocus(Qt::PopupFocusReason);
            selectAll();
        };
        connectHandler(calendar_, &QCalendarWidget::clicked, this, choose);
        connectHandler(calendar_, &QCalendarWidget::activated, this, choose);
    }
    calendar_->setLocale(locale());
    const QDate shown = date();
    calendar_->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    calendar_->adjustSize();
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DatePicker::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::PopupFocusReason) {
        untouched_ = true;
        selectAll();
    }
}

// The first click into a field just entered (by this click, by Tab, or because the window
// opened with the focus there) would put the caret under the mouse; the whole text stays
// selected instead, and dragging with it selects nothing else. Later clicks place the caret.
void DatePicker::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (untouched_)
        selectAll();
}

void DatePicker::mouseMoveEvent(QMouseEvent* event)
{
    if (!untouched_)
        QLineEdit::mouseMoveEvent(event);
}

// A press inside the selected text may start a drag, whose release clears the selection.
void DatePicker::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (untouched_)
        selectAll();
    untouched_ = false;
}

// A double click selects the whole date, not the one number under the mouse.
void DatePicker::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    selectAll();
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    untouched_ = false;
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (key == Qt::Key_F4 || (alt && key == Qt::Key_Down)) {
        runGuarded([this] { showCalendar(); });
        return;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !alt && hasValidDate() && hasDate()) {
        setDate(date().addDays(key == Qt::Key_Up ? 1 : -1));
        selectAll();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool datesAreValid(std::initializer_list<DatePicker*> pickers)
{
    DatePicker* first = nullptr;
    for (DatePicker* picker : pickers) {
        const bool valid = picker->hasValidDate();
        picker->setMarked(!valid);
        if (!valid && !first)
            first = picker;
    }
    if (!first)
        return true;
    const QString field = first->accessibleName().isEmpty() ? QString() : u" en «"_s + first->accessibleName() + u"»"_s;
    dialogs().message(u"Fecha no válida"_s + field + u": escríbala como "_s + first->example() + u"."_s);
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
    return false;
}
