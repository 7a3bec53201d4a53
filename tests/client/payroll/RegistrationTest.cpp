// The payroll registration window against a loopback peer that records the raw requests.

#include "backend/Settings.h"
#include "backend/Transport.h"
#include "payroll/TFormRegistroPlanilla.h"
#include "payroll/TabSheetGestionador.h"
#include "support/CaptureServer.h"
#include "support/ScriptedDialogs.h"
#include "support/Widgets.h"
#include "ui/DatePicker.h"
#include "ui/LoginState.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The request line ends at the first CRLF; the body starts after the blank line, 4 bytes past it.
QByteArray requestLine(const QByteArray& raw) { return raw.left(raw.indexOf("\r\n")); }
QByteArray requestBody(const QByteArray& raw) { return raw.mid(raw.indexOf("\r\n\r\n") + 4); }

// Shows the window as the active one, so that it takes the keyboard focus.
bool showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    // True only if the window became active within QTest's wait.
    return QTest::qWaitForWindowActive(window);
}

class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initTransport();
        // Every request of the page and of the registration window goes to the recording peer.
        settings().serverBaseUrl = peer.baseUrl();
        // The user id the registration sends as "idUsuario".
        loginState().IdUsuario = 3;
    }

    CaptureServer peer;
    ScriptedDialogs dialogs;
    FreshWindows windows;
    TabSheetGestionador& page = payrollPage();
};

TEST_F(RegistrationTest, SendsTheFieldsInOrderThenReloadsAndCloses)
{
    // Replies are handed out in order: first to the registration, then to the list reload.
    peer.reply(CaptureServer::response("200 OK", "positivo"));
    peer.reply(CaptureServer::response("200 OK", "negativo"));

    dialogs.modalScripts.push_back([&](QDialog* window) {
        auto* f = qobject_cast<TFormRegistroPlanilla*>(window);
        EXPECT_NE(f, nullptr);
        // Rejected lets the page go on; the failure has already been recorded by EXPECT_NE.
        if (!f)
            return int(QDialog::Rejected);
        // Letters are refused and a fourth digit does not fit.
        QTest::keyClicks(child<QLineEdit>(f, "EditNumeroPlanilla"), u"1a234"_s);
        // The description is kept in upper case, accented letters too.
        QTest::keyClicks(child<QLineEdit>(f, "EditDescripcionPlanilla"), u"beca a"_s);
        // keyClicks cannot send this key with its text, so the event is sent with the letter given
        // explicitly.
        QTest::sendKeyEvent(QTest::Click, child<QLineEdit>(f, "EditDescripcionPlanilla"), Qt::Key_Ntilde, u"ñ"_s, {});
        QTest::keyClicks(child<QLineEdit>(f, "EditDescripcionPlanilla"), u"o_2024"_s);
        child<QComboBox>(f, "ComboBoxMes")->setCurrentText(u"SEPTIEMBRE"_s);
        child<DatePicker>(f, "DateTimePickerFechaInicialPlanilla")->setDate(QDate(2024, 9, 2));
        child<DatePicker>(f, "DateTimePickerfechaFinalPlanilla")->setDate(QDate(2024, 9, 30));
        child<DatePicker>(f, "DateTimePickerfechaInicioPlanillaDeCaja")->setDate(QDate(2024, 8, 1));
        child<DatePicker>(f, "DateTimePickerFechaFinPlanillaDeCaja")->setDate(QDate(2024, 8, 31));
        child<QPushButton>(f, "SpeedButton1")->click();
        return f->result();
    });
    page.ToolButton8Click();

    // From "1a234" the letter is dropped and the fourth digit does not fit, leaving "123".
    ASSERT_EQ(child<QLineEdit>(&FormRegistroPlanilla(), "EditNumeroPlanilla")->text(), u"123"_s);
    ASSERT_EQ(child<QLineEdit>(&FormRegistroPlanilla(), "EditDescripcionPlanilla")->text(), u"BECA AÑO_2024"_s);
    EXPECT_EQ(FormRegistroPlanilla().result(), QDialog::Accepted);
    EXPECT_EQ(FormRegistroPlanilla().IdUsuario, 3);

    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requestLine(requests[0]), "POST /grabarPlanilla.php HTTP/1.1");
    // Fields in a fixed order, percent-encoded: space as %20, the upper-case accented letter as
    // its UTF-8 bytes %C3%91, underscore as %5F.
    EXPECT_EQ(requestBody(requests[0]),
              "numeroPlanilla=123&descripcionPlanilla=BECA%20A%C3%91O%5F2024"
              "&fechaInicialPlanilla=2024-09-02&fechaFinalPlanilla=2024-09-30"
              "&fechaInicioPlanillaDeCaja=2024-08-01&fechaFinPlanillaDeCaja=2024-08-31"
              "&idUsuario=3&mes=SEPTIEMBRE");
    // The second request is the list reload the page does after registering.
    EXPECT_EQ(requestLine(requests[1]), "POST /cargarPlanilla.php HTTP/1.1");
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(RegistrationTest, LeavingAStartDateCopiesItToItsEndDate)
{
    // Driven directly, without the page's modal call.
    TFormRegistroPlanilla* f = &FormRegistroPlanilla();
    ASSERT_TRUE(showActive(f));

    struct Pair {
        DatePicker* start;
        DatePicker* end;
        QWidget* next;
    };
    const Pair pairs[] = {
        {child<DatePicker>(f, "DateTimePickerFechaInicialPlanilla"), child<DatePicker>(f, "DateTimePickerfechaFinalPlanilla"), child<QComboBox>(f, "ComboBoxMes")},
        {child<DatePicker>(f, "DateTimePickerfechaInicioPlanillaDeCaja"), child<DatePicker>(f, "DateTimePickerFechaFinPlanillaDeCaja"), child<QPushButton>(f, "SpeedButton1")},
    };
    for (const Pair& p : pairs) {
        // A far end date, so that a copy from the start date is visible.
        p.end->setDate(QDate(2024, 12, 31));
        p.start->setFocus(Qt::TabFocusReason);
        p.start->setDate(QDate(2024, 3, 1));
        // Still in the field: the end date has not moved.
        EXPECT_EQ(p.end->date(), QDate(2024, 12, 31));
        // Moving focus to the next widget is leaving the start date, which copies it to the end
        // date.
        p.next->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(p.end->date(), QDate(2024, 3, 1)) << p.start->objectName().toStdString();
    }

    // A mouse click on "Aceptar" straight from a start date is not leaving it: the end
    // date goes out as the user left it.
    peer.reply(CaptureServer::response("200 OK", "positivo"));
    peer.reply(CaptureServer::response("200 OK", "negativo"));
    child<DatePicker>(f, "DateTimePickerFechaInicialPlanilla")->setFocus(Qt::TabFocusReason);
    child<DatePicker>(f, "DateTimePickerFechaInicialPlanilla")->setDate(QDate(2024, 4, 1));
    child<DatePicker>(f, "DateTimePickerfechaFinalPlanilla")->setDate(QDate(2024, 4, 30));
    QTest::mouseClick(child<QPushButton>(f, "SpeedButton1"), Qt::LeftButton);
    // "Aceptar" sends and closes the window.
    EXPECT_FALSE(f->isVisible());
    ASSERT_EQ(peer.requests().size(), 2u);
    EXPECT_TRUE(requestBody(peer.requests()[0]).contains("&fechaFinalPlanilla=2024-04-30&"));
}

TEST_F(RegistrationTest, SecondOpeningKeepsMonthAndDatesAndCancelSendsNothing)
{
    // An empty answer to the registration still ends with no message shown.
    peer.reply(CaptureServer::response("200 OK", ""));
    peer.reply(CaptureServer::response("200 OK", "negativo"));
    dialogs.modalScripts.push_back([](QDialog* window) {
        auto* f = static_cast<TFormRegistroPlanilla*>(window);
        child<QLineEdit>(f, "EditNumeroPlanilla")->setText(u"7"_s);
        child<QLineEdit>(f, "EditDescripcionPlanilla")->setText(u"JULIO"_s);
        child<QComboBox>(f, "ComboBoxMes")->setCurrentText(u"JULIO"_s);
        child<DatePicker>(f, "DateTimePickerFechaInicialPlanilla")->setDate(QDate(2024, 7, 1));
        child<DatePicker>(f, "DateTimePickerfechaFinalPlanilla")->setDate(QDate(2024, 7, 31));
        child<DatePicker>(f, "DateTimePickerfechaInicioPlanillaDeCaja")->setDate(QDate(2024, 6, 3));
        child<DatePicker>(f, "DateTimePickerFechaFinPlanillaDeCaja")->setDate(QDate(2024, 6, 28));
        child<QPushButton>(f, "SpeedButton1")->click();
        return f->result();
    });
    page.ToolButton8Click();
    ASSERT_EQ(peer.requests().size(), 2u);

    // Changed between openings; the second opening must pick up the new id.
    loginState().IdUsuario = 9;
    dialogs.modalScripts.push_back([](QDialog* window) {
        auto* f = static_cast<TFormRegistroPlanilla*>(window);
        EXPECT_EQ(f->IdUsuario, 9);
        // Number and description are cleared on each opening, while month and dates keep the
        // previous values.
        EXPECT_TRUE(child<QLineEdit>(f, "EditNumeroPlanilla")->text().isEmpty());
        EXPECT_TRUE(child<QLineEdit>(f, "EditDescripcionPlanilla")->text().isEmpty());
        EXPECT_EQ(child<QComboBox>(f, "ComboBoxMes")->currentText(), u"JULIO"_s);
        EXPECT_EQ(child<DatePicker>(f, "DateTimePickerFechaInicialPlanilla")->date(), QDate(2024, 7, 1));
        EXPECT_EQ(child<DatePicker>(f, "DateTimePickerfechaFinalPlanilla")->date(), QDate(2024, 7, 31));
        EXPECT_EQ(child<DatePicker>(f, "DateTimePickerfechaInicioPlanillaDeCaja")->date(), QDate(2024, 6, 3));
        EXPECT_EQ(child<DatePicker>(f, "DateTimePickerFechaFinPlanillaDeCaja")->date(), QDate(2024, 6, 28));
        child<QLineEdit>(f, "EditNumeroPlanilla")->setText(u"8"_s);
        // "Cancelar", clicked after changing the number, so that a sent request would show.
        child<QPushButton>(f, "SpeedButton2")->click();
        return f->result();
    });
    page.ToolButton8Click();
    EXPECT_EQ(FormRegistroPlanilla().result(), QDialog::Rejected);
    // Still the two requests of the first opening.
    EXPECT_EQ(peer.requests().size(), 2u);   // "Cancelar" neither registers nor reloads
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(RegistrationTest, FailedRegistrationShowsItsOwnTextAndStillReloads)
{
    // The registration gets a connection that is closed without an answer; the reload
    // that follows gets an answer.
    peer.reply(QByteArray());
    // The reload answer; the registration's connection is closed without a reply.
    peer.reply(CaptureServer::response("200 OK", "negativo"));
    dialogs.modalScripts.push_back([](QDialog* window) {
        auto* f = static_cast<TFormRegistroPlanilla*>(window);
        child<QPushButton>(f, "SpeedButton1")->click();
        return f->result();
    });
    page.ToolButton8Click();

    // One message, the registration's own failure text.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_FALSE(dialogs.messages().front().isEmpty());
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requestLine(requests[1]), "POST /cargarPlanilla.php HTTP/1.1");
    // The window still closes as accepted even though registration failed.
    EXPECT_EQ(FormRegistroPlanilla().result(), QDialog::Accepted);
}

// Tab walks the fields in the order they stand on the window; each opening starts at the number;
// Escape closes without sending anything.
TEST_F(RegistrationTest, KeyboardWalksTheFieldsInVisualOrder)
{
    TFormRegistroPlanilla* f = &FormRegistroPlanilla();
    // Focus is left on a later field, so the walk shows that an opening starts at the number.
    child<DatePicker>(f, "DateTimePickerfechaInicioPlanillaDeCaja")->setFocus();   // left there by an earlier use
    const QStringList order{
        u"EditNumeroPlanilla"_s, u"DateTimePickerFechaInicialPlanilla"_s, u"DateTimePickerfechaFinalPlanilla"_s,
        u"ComboBoxMes"_s, u"EditDescripcionPlanilla"_s, u"DateTimePickerfechaInicioPlanillaDeCaja"_s,
        u"DateTimePickerFechaFinPlanillaDeCaja"_s, u"SpeedButton1"_s, u"SpeedButton2"_s,
    };
    dialogs.modalScripts.push_back([&](QDialog* window) {
        EXPECT_TRUE(showActive(window));
        const auto walk = [](Qt::KeyboardModifiers modifiers) {
            QStringList seen;
            // Nine steps, one per widget in the order, recording the focused widget before each
            // Tab.
            for (int i = 0; i < 9; ++i) {
                seen << QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            }
            return seen.join(u' ').toStdString();   // readable when it differs
        };
        EXPECT_EQ(walk(Qt::NoModifier), order.join(u' ').toStdString());
        // Shift+Tab from the number goes to the last widget first, then backwards: the number
        // followed by the rest of the order reversed.
        QStringList backwards{order.front()};
        for (qsizetype i = order.size() - 1; i > 0; --i)
            backwards << order[i];
        EXPECT_EQ(walk(Qt::ShiftModifier), backwards.join(u' ').toStdString());

        // Leaving the start date with Tab moves its end date.
        child<DatePicker>(f, "DateTimePickerfechaFinalPlanilla")->setDate(QDate(2024, 12, 31));
        child<DatePicker>(f, "DateTimePickerFechaInicialPlanilla")->setFocus(Qt::TabFocusReason);
        child<DatePicker>(f, "DateTimePickerFechaInicialPlanilla")->setDate(QDate(2024, 3, 1));
        QTest::keyClick(child<DatePicker>(f, "DateTimePickerFechaInicialPlanilla"), Qt::Key_Tab);
        // Tab from the start date lands on its end date, which already holds the copied date.
        EXPECT_EQ(QApplication::focusWidget(), child<DatePicker>(f, "DateTimePickerfechaFinalPlanilla"));
        EXPECT_EQ(child<DatePicker>(f, "DateTimePickerfechaFinalPlanilla")->date(), QDate(2024, 3, 1));

        // Escape rejects the window without sending.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        return f->result();
    });
    // Enter on the tool button above the grid opens the window.
    QTest::keyClick(child<QToolButton>(&page, "ToolButton8"), Qt::Key_Return);
    // The script was consumed, so the window was really opened by the key press.
    EXPECT_TRUE(dialogs.modalScripts.empty());
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_FALSE(f->isVisible());
    // Neither Escape nor, further down, "Cancelar" sends anything.
    EXPECT_TRUE(peer.requests().empty());

    // Enter on "Cancelar" reached with Tab cancels: it does not fall through to "Aceptar".
    dialogs.modalScripts.push_back([&](QDialog* window) {
        EXPECT_TRUE(showActive(window));
        child<QPushButton>(f, "SpeedButton2")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(child<QPushButton>(f, "SpeedButton2"), Qt::Key_Return);
        return f->result();
    });
    page.ToolButton8Click();
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(peer.requests().empty());
}

}  // namespace

namespace {

// The processing command carries the row's seven fields in their fixed order; the
// department's service reads them all, so a dropped or reordered field must show here.
TEST_F(RegistrationTest, ProcessingSendsTheRowsSevenFieldsInOrder)
{
    // A list of one REGISTRADO payroll, id 41, whose month holds a non-ASCII letter to test its
    // encoding.
    peer.reply(CaptureServer::response(
        "200 OK", R"([{"idPlanilla":"41","numeroPlanilla":"7","estadoPlanilla":"REGISTRADO",)"
                  R"("descripcionPlanilla":"BECA","fechaInicioPlanillaDeCaja":"2024-08-01",)"
                  R"("fechaFinPlanillaDeCaja":"2024-08-31","fechaInicialPlanilla":"2024-09-02",)"
                  R"("fechaFinalPlanilla":"2024-09-30","mes":"SEPTIEMBRE Ñ"}])"));
    // Loads the list into the page, so payroll 41 is the current row for the click.
    CargarPlanilla();
    // Replies for the processing command and for the reload, which brings an empty list.
    peer.reply(CaptureServer::response("200 OK", ""));
    peer.reply(CaptureServer::response("200 OK", "[]"));
    // Reset so this is the first processing of the visit.
    loginState().Procesando = false;
    page.DBGrid5CellClick(u"procesar"_s);

    const auto requests = peer.requests();
    // List load, processing command, reload.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requestLine(requests[1]), "POST /cargarDatosDeCaja.php HTTP/1.1");
    // Payroll dates, cashier dates, id, number and month, in this order regardless of the order of
    // the loaded JSON.
    EXPECT_EQ(requestBody(requests[1]),
              "fechaInicialPlanilla=2024-09-02&fechaFinalPlanilla=2024-09-30"
              "&fechaInicioPlanillaDeCaja=2024-08-01&fechaFinPlanillaDeCaja=2024-08-31"
              "&idPlanilla=41&numeroPlanilla=7&mes=SEPTIEMBRE%20%C3%91");
    EXPECT_EQ(requestLine(requests[2]), "POST /cargarPlanilla.php HTTP/1.1");
    // An empty answer to the processing command counts as success.
    EXPECT_EQ(dialogs.messages(), QStringList{u"Los datos de caja fueron obtenidos sarisfactoriamente"_s});
}

}  // namespace
