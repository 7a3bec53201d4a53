#pragma once

#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QTime>

#include <initializer_list>

class QCalendarWidget;

// The program's one date and date-and-time field. It shows its value in its own display
// format and takes back exactly what the user types in that format: the whole text is
// selected whenever the field is entered (Tab, click or double click), so a date typed over
// it replaces the old one instead of being spread over day, month and year. A text that is
// no date is kept as typed, marked in red, and read as an invalid date; requests check the
// fields first (datesAreValid) and send nothing then. Alt+Down, F4 or the arrow button open
// a calendar; Up and Down move a valid date by one day.
//
// The time part is wall-clock time without a zone: what is shown is what is sent.
class DatePicker : public QLineEdit {
    Q_OBJECT

public:
    explicit DatePicker(QWidget* parent = nullptr);

    // The format of the text shown and typed ("dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss", ...), in
    // the field's locale; month names are also taken as month numbers.
    void setDisplayFormat(const QString& format);
    QString displayFormat() const { return format_; }

    // The value shown; an invalid date or date-time when the text is none.
    QDate date() const;
    QTime time() const;
    QDateTime dateTime() const;
    bool hasValidDate() const;

    // Shows the value in the display format. setDate keeps the time part, setTime the date.
    void setDate(const QDate& date);
    void setTime(const QTime& time);
    void setDateTime(const QDateTime& dateTime);

    // The display format written out for one example value, as the messages show it.
    QString example() const;

    // Marks the field as holding no date (red frame, described as such) or clears the mark.
    void setMarked(bool marked);
    bool isMarked() const { return marked_; }

    void showCalendar();

    // Wide enough for the longest text of the display format (month names included) beside
    // the calendar button, so that no date is cut.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QDateTime parsed() const;
    bool hasTime() const;
    bool hasDate() const;
    void show(const QDate& date, const QTime& time);

    QString format_;
    // The time a date-only field keeps for dateTime(); a time-only field keeps a date.
    QDate keptDate_;
    QTime keptTime_{0, 0};
    bool marked_ = false;
    // Entered, with nothing clicked or typed yet: a click must not undo the selection of the
    // whole text.
    bool untouched_ = false;
    QCalendarWidget* calendar_ = nullptr;
};

// Checks the fields in the order given. The first whose text is no date is marked, takes
// the focus with its text selected, and a message names it and shows how to write the
// date; then false and the caller sends nothing. Every invalid field is marked.
bool datesAreValid(std::initializer_list<DatePicker*> pickers);
