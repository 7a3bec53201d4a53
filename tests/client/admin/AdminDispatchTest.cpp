// The ADMINISTRADOR and COMUNICADOR profiles of the main window, and one whole path: the
// administrator creates a user, grants it CAJA through the picker, and that user logs in.

#include "admin/TFormAdministracion.h"
#include "admin/TFormDetalleComunicado.h"
#include "admin/TFormDetalleRol.h"
#include "admin/TFormDetalleRolUsuario.h"
#include "admin/TFormDetalleUsuario.h"
#include "app/TFormLogout.h"
#include "backend/Settings.h"
#include "backend/Transport.h"
#include "rows/RowSet.h"
#include "server_fixture/ServerFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ServiceTest.h"
#include "support/Widgets.h"
#include "ui/LoginState.h"

#include <QComboBox>
#include <QLineEdit>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Types text into a box key by key, as a keyboard with these characters would (QTest's own
// key clicks know only ASCII).
void type(QWidget* box, const QString& text)
{
    // Each code point goes in as its own press and release carrying the character as text, so the
    // box's own input rules (upper-casing, limits) see characters outside ASCII too.
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QCoreApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QCoreApplication::sendEvent(box, &release);
    }
}

// Each test starts from a fresh transport, an empty login state and a new main window, so no user
// or page of an earlier test carries over.
class Dispatch : public ServiceTest {
protected:
    void SetUp() override
    {
        initTransport();
        loginState() = LoginState{};
        window = std::make_unique<TFormLogout>();
    }
    void TearDown() override
    {
        window.reset();
        windowRegistry().clear();
    }

    // Opens the login page, fills the user and the fixture's seed password, and signs in; if the
    // roles page is not reached, the failure shows the messages the dialogs displayed.
    void login(const QString& user)
    {
        window->SpeedButton6Click();
        child<QLineEdit>(window.get(), "Edit1")->setText(user);
        child<QLineEdit>(window.get(), "Edit2")->setText(QString::fromLatin1(ServerFixture::seedPassword()));
        window->SpeedButton1Click();
        ASSERT_EQ(window->currentPageName(), u"TabSheetRoles"_s) << dialogs.messages().join(u'|').toStdString();
    }
    // Picks a profile and presses the button that opens that profile's window; any modal window it
    // shows is handled by the next script queued on dialogs.
    void choose(const QString& profile)
    {
        child<QComboBox>(window.get(), "ComboBox1")->setCurrentText(profile);
        window->SpeedButton5Click();
    }

    std::unique_ptr<TFormLogout> window;
};

TEST_F(Dispatch, AdministradorThenComunicador)
{
    login(u"multi"_s);
    const QString caption = window->windowTitle();
    QString shownCaption;
    // The script records the caption and rejects, closing the administration window at once; the
    // main window must then still be on the roles page under its old caption.
    dialogs.modalScripts.push_back([&](QDialog* w) {
        shownCaption = w->windowTitle();
        return int(QDialog::Rejected);
    });
    choose(u"ADMINISTRADOR"_s);
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Shown::Modal), QStringList{u"TFormAdministracion"_s});
    // The caption joins the user name and its id; 7 is the id the service gives "multi".
    EXPECT_EQ(shownCaption, u"Administrador del KEM - multi [7]"_s);
    EXPECT_EQ(FormAdministracion().NombreUsuario, u"multi"_s);
    EXPECT_EQ(FormAdministracion().IdUsuario, 7);
    EXPECT_EQ(window->currentPageName(), u"TabSheetRoles"_s);
    EXPECT_EQ(window->windowTitle(), caption);

    // The next login alone sets the administration window's id: a COMUNICADOR's
    // announcement carries his own id.
    login(u"comunicador"_s);
    // Only a new login changed the id, from 7 to 6: the COMUNICADOR profile was not chosen yet.
    EXPECT_EQ(FormAdministracion().IdUsuario, 6);
    dialogs.log.clear();
    // The script creates an announcement and saves it; the reload after the save leaves the new
    // row last, with its title upper-cased.
    dialogs.modalScripts.push_back([](QDialog* w) {
        auto* f = static_cast<TFormDetalleComunicado*>(w);
        f->ToolButton1Click();
        type(child<QLineEdit>(f, "Edit1"), u"feria"_s);
        type(child<QLineEdit>(f, "Edit2"), u"el viernes"_s);
        f->Button1Click();
        return int(QDialog::Rejected);
    });
    choose(u"COMUNICADOR"_s);
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Shown::Modal), QStringList{u"TFormDetalleComunicado"_s});
    EXPECT_EQ(dialogs.messages(), QStringList{u"Los datos se procesaron exitosamente"_s});
    const RowSet& rows = FormDetalleComunicado().MemDataset1;
    // Three announcements came from the data set; the fourth is the one just saved.
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.text(3, rows.columnIndex(u"tituloComunicado")), u"FERIA"_s);
    EXPECT_EQ(rows.text(3, rows.columnIndex(u"idUsuario")), u"6"_s);
    EXPECT_EQ(window->currentPageName(), u"TabSheetRoles"_s);
}

TEST_F(Dispatch, NewUserGrantedCajaLogsInWithIt)
{
    login(u"admin"_s);
    // Administration -> Usuarios -> new user -> its roles -> add -> pick CAJA.
    dialogs.modalScripts.push_back([](QDialog* w) {
        static_cast<TFormAdministracion*>(w)->UsuariosClick();
        return int(QDialog::Rejected);
    });
    dialogs.modalScripts.push_back([](QDialog* w) {
        auto* f = static_cast<TFormDetalleUsuario*>(w);
        f->ToolButton1Click();
        type(child<QLineEdit>(f, "Edit1"), u"nueva cajera"_s);
        type(child<QLineEdit>(f, "Edit2"), u"4000099"_s);
        type(child<QLineEdit>(f, "Edit5"), u"cajera2"_s);
        type(child<QLineEdit>(f, "Edit6"), QString::fromLatin1(ServerFixture::seedPassword()));
        f->Button1Click();
        // After the reload the new user is the last row, the current one.
        EXPECT_EQ(f->MemDataset1.text(u"nombreUsuario"), u"cajera2"_s);
        // The "rol" cell opens the roles window of the current row, the user just created.
        f->DBGrid1CellClick(u"rol"_s);
        return int(QDialog::Rejected);
    });
    dialogs.modalScripts.push_back([](QDialog* w) {
        auto* f = static_cast<TFormDetalleRolUsuario*>(w);
        EXPECT_EQ(f->windowTitle(), u"Roles del usuario:NUEVA CAJERA"_s);
        EXPECT_EQ(f->MemDataset1.rowCount(), 0);
        // This click opens the picker handled by the next script; once CAJA is granted and the
        // list reloads, the new user has one assignment.
        f->ToolButton1Click();
        EXPECT_EQ(f->MemDataset1.rowCount(), 1);
        return int(QDialog::Rejected);
    });
    dialogs.modalScripts.push_back([](QDialog* w) {
        auto* f = static_cast<TFormDetalleRol*>(w);
        RowSet& roles = f->MemDataset1;
        for (int r = 0; r < roles.rowCount(); ++r)
            if (roles.text(r, roles.columnIndex(u"descripcionRol")) == u"CAJA")
                roles.setCurrentRow(r);
        // Returning the picker's own result passes its choice back to the roles window that opened
        // it.
        f->DBGrid1CellClick(u"seleccionar"_s);
        return f->result();
    });
    choose(u"ADMINISTRADOR"_s);
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Shown::Modal),
              (QStringList{u"TFormAdministracion"_s, u"TFormDetalleUsuario"_s, u"TFormDetalleRolUsuario"_s,
                           u"TFormDetalleRol"_s}));
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'|').toStdString();

    login(u"cajera2"_s);
    EXPECT_EQ(window->Perfiles(), QStringList{u"CAJA"_s});
    // 11 is the id the service gave the user created above.
    EXPECT_EQ(window->IdUsuario, 11);
}

} // namespace
