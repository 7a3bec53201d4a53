// The shared date field driven as a worker drives it: real clicks and keys on a shown window.
#include "support/ScriptedDialogs.h"
#include "ui/DatePicker.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A window with a plain field that holds the focus first, then two date fields.
struct Window {
    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        before->setObjectName(u"before"_s);
        from->setAccessibleName(u"Desde"_s);
        to->setAccessibleName(u"Hasta"_s);
        layout->addWidget(before);
        layout->addWidget(from);
        layout->addWidget(to);
        window.resize(320, 140);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
    }
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    DatePicker* from = new DatePicker(&window);
    DatePicker* to = new DatePicker(&window);
};

// How the field is entered; ClickWhereFocused: the window opened with the focus in the field
// and the worker clicks into it.
enum class Enter { Click, DoubleClick, Tab, ClickWhereFocused };

// Enters the field as the worker does; a click lands on the middle of the text, where the
// month of a day-first date stands.
void enter(DatePicker* picker, Enter how)
{
    const QPoint middle(picker->fontMetrics().horizontalAdvance(picker->text()) / 2 + 4, picker->height() / 2);
    switch (how) {
    case Enter::ClickWhereFocused:
        picker->setFocus(Qt::ActiveWindowFocusReason);
        QTest::mouseClick(picker, Qt::LeftButton, {}, middle);
        break;
    case Enter::Click:
        QTest::mouseClick(picker, Qt::LeftButton, {}, middle);
        break;
    case Enter::DoubleClick:
        QTest::mouseClick(picker, Qt::LeftButton, {}, middle);
        QTest::mouseDClick(picker, Qt::LeftButton, {}, middle);
        break;
    case Enter::Tab:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        break;
    }
    ASSERT_EQ(QApplication::focusWidget(), picker);
}

const QDateTime kStart(QDate(2026, 12, 17), QTime(11, 24, 54), Qt::UTC);

} // namespace

// A whole date typed in the field's own format is read as typed, however the field was
// entered; a text that is no date stays as typed, reads as no date and is marked on leaving.
TEST(DatePicker, TakesAWholeTypedDateAndRefusesWhatIsNone)
{
    const QString august = QLocale().monthName(8);
    struct Case {
        const char* what;
        QString format;
        Enter how;
        QString typed;
        QDateTime read;   // invalid: refused
    };
    const Case cases[] = {
        {"click, date", u"dd/MM/yyyy"_s, Enter::Click, u"15/08/2024"_s, QDateTime(QDate(2024, 8, 15), QTime(11, 24, 54), Qt::UTC)},
        {"double click, date", u"dd/MM/yyyy"_s, Enter::DoubleClick, u"15/08/2024"_s, QDateTime(QDate(2024, 8, 15), QTime(11, 24, 54), Qt::UTC)},
        {"click where the focus is, date", u"dd/MM/yyyy"_s, Enter::ClickWhereFocused, u"15/08/2024"_s, QDateTime(QDate(2024, 8, 15), QTime(11, 24, 54), Qt::UTC)},
        {"Tab, date", u"dd/MM/yyyy"_s, Enter::Tab, u"01/02/2025"_s, QDateTime(QDate(2025, 2, 1), QTime(11, 24, 54), Qt::UTC)},
        {"click, date and time", u"yyyy-MM-dd HH:mm:ss"_s, Enter::Click, u"2024-08-07 08:00:00"_s, QDateTime(QDate(2024, 8, 7), QTime(8, 0), Qt::UTC)},
        {"double click, date and time", u"yyyy-MM-dd HH:mm:ss"_s, Enter::DoubleClick, u"2024-03-06 08:00:00"_s, QDateTime(QDate(2024, 3, 6), QTime(8, 0), Qt::UTC)},
        {"time in a daylight-saving gap", u"yyyy-MM-dd HH:mm:ss"_s, Enter::Click, u"2024-03-31 02:30:00"_s, QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC)},
        {"month by name", u"dd/MMMM/yyyy"_s, Enter::Click, u"15/"_s + august + u"/2024"_s, QDateTime(QDate(2024, 8, 15), QTime(11, 24, 54), Qt::UTC)},
        {"month by number where it shows a name", u"dd' de 'MMMM' de 'yyyy"_s, Enter::Tab, u"15 de 08 de 2024"_s, QDateTime(QDate(2024, 8, 15), QTime(11, 24, 54), Qt::UTC)},
        {"no such day", u"dd/MM/yyyy"_s, Enter::Click, u"31/02/2024"_s, {}},
        {"year 0", u"dd/MM/yyyy"_s, Enter::DoubleClick, u"15/08/0000"_s, {}},
        {"two-digit year", u"dd/MM/yyyy"_s, Enter::Click, u"15/08/24"_s, {}},
        {"other separators", u"dd/MM/yyyy"_s, Enter::Click, u"15-08-2024"_s, {}},
        {"date only where a time is shown", u"yyyy-MM-dd HH:mm:ss"_s, Enter::Click, u"2024-08-07"_s, {}},
        {"no such hour", u"yyyy-MM-dd HH:mm:ss"_s, Enter::Click, u"2024-08-07 25:00:00"_s, {}},
        {"letters", u"dd/MM/yyyy"_s, Enter::Tab, u"ayer"_s, {}},
    };
    for (const Case& c : cases) {
        Window w;
        w.from->setDisplayFormat(c.format);
        w.from->setDateTime(kStart);
        enter(w.from, c.how);
        QTest::keyClicks(w.from, c.typed);
        EXPECT_EQ(w.from->text(), c.typed) << c.what;
        EXPECT_EQ(w.from->dateTime(), c.read) << c.what;
        EXPECT_EQ(w.from->date(), c.read.date()) << c.what;
        QTest::keyClick(w.from, Qt::Key_Tab);
        EXPECT_EQ(w.from->isMarked(), !c.read.isValid()) << c.what;
        // Left: a date is shown in the field's format, anything else stays as typed.
        EXPECT_EQ(w.from->text(), c.read.isValid() ? QLocale().toString(c.read, c.format) : c.typed) << c.what;
        EXPECT_EQ(w.from->dateTime(), c.read) << c.what;
    }
}

// Deleting the date leaves no date; typing a good one over a marked field clears the mark.
TEST(DatePicker, AnEmptiedFieldIsNoDateUntilADateIsTyped)
{
    Window w;
    w.from->setDate(QDate(2026, 12, 17));
    enter(w.from, Enter::Click);
    QTest::keyClick(w.from, Qt::Key_Backspace);
    EXPECT_FALSE(w.from->hasValidDate());
    QTest::keyClick(w.from, Qt::Key_Return);
    EXPECT_TRUE(w.from->isMarked());
    QTest::keyClicks(w.from, u"15/08/2024"_s);
    EXPECT_FALSE(w.from->isMarked());
    EXPECT_EQ(w.from->date(), QDate(2024, 8, 15));
}

// Before a request: the first field that holds no date takes the focus, the message names it
// and shows how to write a date; every bad field is marked, a good one is not.
TEST(DatePicker, ACheckBeforeSendingNamesTheFirstBadField)
{
    ScriptedDialogs dialogs;
    Window w;
    w.from->setDate(QDate(2024, 8, 1));
    w.to->setDate(QDate(2024, 8, 31));
    EXPECT_TRUE(datesAreValid({w.from, w.to}));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    enter(w.to, Enter::Click);
    QTest::keyClicks(w.to, u"31/09/2024"_s);
    w.before->setFocus();
    EXPECT_FALSE(datesAreValid({w.from, w.to}));
    EXPECT_EQ(dialogs.messages(), QStringList{u"Fecha no válida en «Hasta»: escríbala como 15/08/2024."_s});
    EXPECT_EQ(QApplication::focusWidget(), w.to);
    EXPECT_EQ(w.to->selectedText(), u"31/09/2024"_s);
    EXPECT_TRUE(w.to->isMarked());
    EXPECT_FALSE(w.from->isMarked());
}

// The keyboard reaches the calendar (Alt+Down) and moves the date a day at a time (Up, Down).
TEST(DatePicker, TheCalendarAndTheArrowKeysChooseADate)
{
    Window w;
    w.from->setDate(QDate(2024, 8, 15));
    enter(w.from, Enter::Tab);
    QTest::keyClick(w.from, Qt::Key_Up);
    EXPECT_EQ(w.from->date(), QDate(2024, 8, 16));
    QTest::keyClick(w.from, Qt::Key_Down);
    QTest::keyClick(w.from, Qt::Key_Down);
    EXPECT_EQ(w.from->date(), QDate(2024, 8, 14));

    QTest::keyClick(w.from, Qt::Key_Down, Qt::AltModifier);
    auto* calendar = w.from->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 8, 14));
    QWidget* days = QApplication::focusWidget();
    ASSERT_TRUE(calendar->isAncestorOf(days));
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(w.from->date(), QDate(2024, 8, 15));
    EXPECT_EQ(w.from->text(), u"15/08/2024"_s);
}
