// The COMEDOR profile opens the dining hall page (page 8) with the user name as caption,
// asking the service nothing.

#include "app/TFormLogout.h"
#include "backend/Settings.h"
#include "dining/TabSheet1Comedor.h"
#include "support/CaptureServer.h"
#include "support/ScriptedDialogs.h"
#include "support/Widgets.h"
#include "ui/LoginState.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ComedorDispatch, CaptionPageEightAndNoRequest)
{
    loginState() = LoginState{};
    FreshWindows windows;
    ScriptedDialogs dialogs;
    CaptureServer capture;
    settings().serverBaseUrl = capture.baseUrl();
    auto window = std::make_unique<TFormLogout>();

    capture.reply(CaptureServer::response("200 OK", R"([{"perfil":"COMEDOR","idUsuario":"5"}])"));
    child<QLineEdit>(window.get(), "Edit1")->setText(u"comedor"_s);
    child<QLineEdit>(window.get(), "Edit2")->setText(u"x"_s);
    window->SpeedButton1Click();
    ASSERT_EQ(child<QComboBox>(window.get(), "ComboBox1")->currentText(), u"COMEDOR"_s);

    window->SpeedButton5Click();
    EXPECT_EQ(window->currentPageName(), u"TabSheet1Comedor"_s);
    EXPECT_EQ(window->windowTitle(), u"comedor"_s);
    QWidget* page = window->page(u"TabSheet1Comedor"_s);
    ASSERT_EQ(page, &diningPage());
    // its place in the page order; pages not built yet take no slot of the stack
    EXPECT_EQ(page->property("velundaPageIndex").toInt(), 8);
    auto* control = window->findChild<QStackedWidget*>(u"PageControl1"_s);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->indexOf(page), control->count() - 1);
    EXPECT_EQ(capture.requests().size(), 1u);      // the login only
    EXPECT_TRUE(dialogs.log.empty());

    child<QToolButton>(page, "BitBtn7")->click();
    EXPECT_EQ(window->currentPageName(), u"TabSheetRoles"_s);
}

}  // namespace
