// The REGISTRADOR profile of the main window: its page, the caption, and the page's rows kept
// as they were (choosing the profile loads nothing).

#include "app/TFormLogout.h"
#include "backend/Settings.h"
#include "backend/Transport.h"
#include "folders/TabSheetDigitalizacion.h"
#include "server_fixture/ServerFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ServiceTest.h"
#include "support/Widgets.h"
#include "ui/LoginState.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Signs in as each of two users through the logout window against the fixture service, picks
// REGISTRADOR on the roles page and opens it. It then checks that the digitization page is shown,
// the window caption is the user name, the page has no rows and no message appeared; a failed
// sign-in prints the messages shown. The window is destroyed and the registry cleared at the end,
// so no window from this test outlives it.
TEST(FoldersDispatch, RegistradorOpensTheFolderPage)
{
    ServerFixture server;
    ScriptedDialogs dialogs;
    initTransport();
    useService(server);
    loginState() = LoginState{};
    auto window = std::make_unique<TFormLogout>();
    for (const QString& user : {u"reg10"_s, u"multi"_s}) {
        SCOPED_TRACE(user.toStdString());
        window->SpeedButton6Click();
        child<QLineEdit>(window.get(), "Edit1")->setText(user);
        child<QLineEdit>(window.get(), "Edit2")->setText(QString::fromLatin1(ServerFixture::seedPassword()));
        window->SpeedButton1Click();
        ASSERT_EQ(window->currentPageName(), u"TabSheetRoles"_s) << dialogs.messages().join(u'|').toStdString();
        child<QComboBox>(window.get(), "ComboBox1")->setCurrentText(u"REGISTRADOR"_s);
        window->SpeedButton5Click();
        EXPECT_EQ(window->currentPageName(), u"TabSheetDigitalizacion"_s);
        EXPECT_EQ(window->windowTitle(), user);
        EXPECT_EQ(digitalizacionPage().MemDataset1.rowCount(), 0);
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    }
    window.reset();
    windowRegistry().clear();
}

} // namespace
