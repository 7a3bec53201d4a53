// Login, profile choice and the shell's page switches, driven through the real client
// code against velunda-server (test data set) or a capture server for answers the
// service never gives.
#include "app/ServiceRefusals.h"
#include "app/TFormLogout.h"
#include "backend/PostForm.h"
#include "backend/Settings.h"
#include "support/CaptureServer.h"
#include "support/ScriptedDialogs.h"
#include "ui/Guard.h"
#include "ui/LoginState.h"

#include "ServerFixture.h"
#include "TestCertificates.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "payroll/TabSheetGestionador.h"
#include "rows/RowSet.h"
#include "support/ServiceTest.h"
#include "support/Widgets.h"

using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh main window built after the shared login state and the window registry
// are reset, and it reaches the window's controls by object name through control().
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window's IdUsuario is the shared login state itself (the first service test checks
        // that the addresses match), so without this reset a test would start with the user and
        // profiles of the previous test.
        loginState() = LoginState{};
        // Emptied before the window is built so that windows registered in an earlier test do not
        // carry over into this one.
        windowRegistry().clear();
        window = std::make_unique<TFormLogout>();
    }

    // findChild searches the whole widget tree under the window. A missing or renamed control
    // records a non-fatal failure that names it and yields nullptr.
    template <class T> T* control(const char* name)
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Fills user and password and runs the login handler directly. The tests check page, profiles
    // and dialogs right after this call returns, so the handler has finished its request by then.
    void login(const QString& user, const QString& password)
    {
        control<QLineEdit>("Edit1")->setText(user);
        control<QLineEdit>("Edit2")->setText(password);
        window->SpeedButton1Click();
    }

    // The same list is checked against loginState().Perfiles, so a successful login fills both.
    QStringList profiles() { return window->Perfiles(); }

    // Records every message and error dialog the client would show. Tests read messages() and
    // errors() and clear log between cases. It is declared before window, so members are destroyed
    // in reverse order and the window goes first.
    ScriptedDialogs dialogs;
    std::unique_ptr<TFormLogout> window;
};

// Logs in against a real service started for each test with its test data set. The client is
// pointed at that service before any test logs in.
class LoginAgainstService : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        // Runs after the base SetUp, so the window already exists when the service address is set.
        // The login request is only sent later, by login().
        useService(server);
        password = QString::fromLatin1(ServerFixture::seedPassword());
    }
    ServerFixture server;
    QString password;
};

TEST_F(LoginAgainstService, SuccessListsProfilesInOrderAndSetsTheLoginState)
{
    // The window opens on the start page.
    EXPECT_EQ(window->currentPageName(), u"TabSheetInicio"_s);
    login(u"multi"_s, password);

    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(window->currentPageName(), u"TabSheetRoles"_s);
    // The profiles arrive in the order the service lists them, and the combo box preselects the
    // first one.
    EXPECT_EQ(profiles(), (QStringList{u"REGISTRADOR"_s, u"ADMINISTRADOR"_s, u"RESPONSABLE KEM"_s, u"CAJA"_s}));
    EXPECT_EQ(control<QComboBox>("ComboBox1")->currentText(), u"REGISTRADOR"_s);
    EXPECT_EQ(loginState().Perfiles, profiles());
    // 7 is the id the test data set gives to the user "multi".
    EXPECT_EQ(window->IdUsuario, 7);
    EXPECT_EQ(window->Usuario, u"multi"_s);
    EXPECT_EQ(control<QLineEdit>("Edit3")->text(), u"multi"_s);
    // Edit3 shows the logged-in user as a display field that cannot be edited.
    EXPECT_FALSE(control<QLineEdit>("Edit3")->isEnabled());
    // The shared login state is the same object the pages read.
    EXPECT_EQ(&window->IdUsuario, &loginState().IdUsuario);
}

// Three refusals: a wrong password, user "retirado" with the right password, and both fields
// empty. Each shows exactly the one refusal message and changes nothing.
TEST_F(LoginAgainstService, RefusedLoginsLeaveEverythingAsItWas)
{
    for (const auto& [user, pass] : {std::pair{u"multi"_s, u"equivocada"_s}, std::pair{u"retirado"_s, password},
                                     std::pair{QString(), QString()}}) {
        // Cleared per case so that each case sees only its own dialogs.
        dialogs.log.clear();
        login(user, pass);
        EXPECT_EQ(dialogs.messages(), QStringList{u"Usuario no autorizado!!!"_s}) << user.toStdString();
        EXPECT_EQ(window->currentPageName(), u"TabSheetInicio"_s);
        EXPECT_EQ(window->IdUsuario, 0);
        EXPECT_TRUE(window->Usuario.isEmpty());
        EXPECT_TRUE(profiles().isEmpty());
    }
}

TEST_F(LoginAgainstService, CancelThenAnotherLoginReplacesProfilesAndUser)
{
    login(u"multi"_s, password);
    ASSERT_EQ(window->currentPageName(), u"TabSheetRoles"_s);
    // "Volver" from the profile page returns to the start page. The cookie test below shows that
    // it also ends a live session.
    window->SpeedButton6Click();
    EXPECT_EQ(window->currentPageName(), u"TabSheetInicio"_s);
    // Going back keeps what was typed.
    EXPECT_EQ(control<QLineEdit>("Edit1")->text(), u"multi"_s);

    login(u"cajero"_s, password);
    EXPECT_EQ(window->currentPageName(), u"TabSheetRoles"_s);
    // The second login replaces the profile list rather than appending to it: four profiles become
    // one.
    EXPECT_EQ(profiles(), QStringList{u"CAJA"_s});
    EXPECT_EQ(window->IdUsuario, 4);
    EXPECT_EQ(window->Usuario, u"cajero"_s);
    EXPECT_EQ(control<QLineEdit>("Edit3")->text(), u"cajero"_s);
}

TEST_F(LoginAgainstService, ServiceDownShowsTheApacheMessage)
{
    // With the service stopped the request cannot connect, and that failure gets the apache
    // message rather than the refusal message.
    server.stop();
    login(u"multi"_s, password);
    EXPECT_EQ(dialogs.messages(), QStringList{u"El servidor apache no esta activo!!!"_s});
    EXPECT_EQ(window->currentPageName(), u"TabSheetInicio"_s);
}

TEST_F(LoginAgainstService, ResponsableKemLoadsThePayrollsAndOpensItsPage)
{
    login(u"responsable"_s, password);
    ASSERT_EQ(profiles(), QStringList{u"RESPONSABLE KEM"_s});
    // The caption is kept because this profile's page, unlike the captionIsUser pages, must not
    // change the window title.
    const QString caption = window->windowTitle();
    window->SpeedButton5Click();

    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'|').toStdString();
    EXPECT_EQ(window->currentPageName(), u"TabSheetGestionador"_s);
    // page() looks a page up by object name. qobject_cast also checks that it is the payroll page
    // class.
    auto* page = qobject_cast<TabSheetGestionador*>(window->page(u"TabSheetGestionador"_s));
    ASSERT_NE(page, nullptr);
    // The payrolls of the test data set were loaded before the page was shown.
    EXPECT_FALSE(page->MemDatasetPlanilla().isEmpty());
    EXPECT_EQ(window->windowTitle(), caption);

    // "Volver" of the work page goes back to the profile page.
    child<QToolButton>(page, "BitBtn3")->click();
    // BitBtn3 is the page's own "Volver" button, and it goes back to the profile page, not the
    // start page.
    EXPECT_EQ(window->currentPageName(), u"TabSheetRoles"_s);
}

// ADMINISTRADOR is always checked. REGISTRADOR and CAJA are skipped once their work page exists,
// because then they do leave the profile page, as the caption test below shows.
TEST_F(LoginAgainstService, ProfilesWithoutABuiltPageStayOnTheProfilePage)
{
    login(u"multi"_s, password);
    const QString caption = window->windowTitle();
    auto* combo = control<QComboBox>("ComboBox1");
    for (const QString& profile : {u"REGISTRADOR"_s, u"ADMINISTRADOR"_s, u"CAJA"_s}) {
        // Each round starts from the profile page and the saved caption, so a profile that did
        // switch cannot affect the next round.
        window->showPage(u"TabSheetRoles"_s);
        window->setWindowTitle(caption);
        combo->setCurrentText(profile);
        window->SpeedButton5Click();
        // Example: when the table built TabSheetPagoCajaCentral, CAJA is skipped. ADMINISTRADOR
        // never matches either branch, so it is always checked.
        const bool built = (profile == u"REGISTRADOR" && window->page(u"TabSheetDigitalizacion"_s))
            || (profile == u"CAJA" && window->page(u"TabSheetPagoCajaCentral"_s));
        if (built)
            continue;
        EXPECT_EQ(window->currentPageName(), u"TabSheetRoles"_s) << profile.toStdString();
        EXPECT_EQ(window->windowTitle(), caption) << profile.toStdString();
    }
}

// Answers the reference service never gives, served raw by a capture server.
TEST_F(LoginTest, ScriptedAnswers)
{
    // Replies to each request with whatever reply() scripted last and records every request. This
    // lets tests inspect method, path, headers and body.
    CaptureServer capture;
    // The client sends its requests to whatever base URL settings holds, so this redirects the
    // login to the capture server.
    settings().serverBaseUrl = capture.baseUrl();
    const QString apache = u"El servidor apache no esta activo!!!"_s;
    // Mapping from the table below: an empty body gives the server error, "Acceda Denegado"-style
    // text "Acceso Denegado" gives the refusal, and any other body that is not a JSON array of
    // profiles with a usable id gives the apache message. That includes HTML, "negativo", an
    // object, a null profile, "9a" and 99999999999, which exceeds the qint32 maximum of
    // 2147483647.
    struct Case {
        const char* body;
        QString message;                 // empty: none
        QString page;
        QStringList profiles;
        // The expected IdUsuario after the answer. In the three-entry case the ids are "3", "3"
        // and 12, and the expectation is 12, the id of the last entry. An entry without an id
        // keeps 5.
        qint32 id;
    };
    // IdUsuario starts at 5 in each case, with the profile list ["X"].
    const Case cases[] = {
        {"", u"Error en el servidor!!!"_s, u"TabSheetInicio"_s, {u"X"_s}, 5},
        {"Acceso Denegado", u"Usuario no autorizado!!!"_s, u"TabSheetInicio"_s, {u"X"_s}, 5},
        {"<html>500</html>", apache, u"TabSheetInicio"_s, {u"X"_s}, 5},
        {"negativo", apache, u"TabSheetInicio"_s, {u"X"_s}, 5},
        {"{\"perfil\":\"CAJA\"}", apache, u"TabSheetInicio"_s, {u"X"_s}, 5},
        {"[{\"perfil\":null,\"idUsuario\":\"9\"}]", apache, u"TabSheetInicio"_s, {u"X"_s}, 5},
        {"[{\"perfil\":\"CAJA\",\"idUsuario\":\"9a\"}]", apache, u"TabSheetInicio"_s, {u"X"_s}, 5},
        {"[{\"perfil\":\"CAJA\",\"idUsuario\":\"99999999999\"}]", apache, u"TabSheetInicio"_s, {u"X"_s}, 5},
        {"[]", {}, u"TabSheetRoles"_s, {}, 5},
        {"[{\"perfil\":\"CAJA\",\"idUsuario\":\"3\"},{\"perfil\":\"COMEDOR\",\"idUsuario\":\"3\"},"
         "{\"idUsuario\":12,\"perfil\":\"CAJA\",\"otro\":null}]",
         {}, u"TabSheetRoles"_s, {u"CAJA"_s, u"COMEDOR"_s, u"CAJA"_s}, 12},
        {"[{\"perfil\":\"CAJA\"}]", {}, u"TabSheetRoles"_s, {u"CAJA"_s}, 5},
    };
    auto* combo = control<QComboBox>("ComboBox1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Every case first returns to the start page and resets the combo box to ["X"] and the id
        // to 5. A rejected answer must leave exactly these values.
        window->SpeedButton6Click();
        combo->clear();
        combo->addItem(u"X"_s);
        window->IdUsuario = 5;
        dialogs.log.clear();
        // Scripts the reply for the next request only, which is this case's login.
        capture.reply(CaptureServer::response("200 OK", c.body));

        // The space in the password exercises form encoding, which is checked after the loop.
        login(u"u1"_s, u"p w"_s);

        // An empty message in the table means no dialog at all.
        EXPECT_EQ(dialogs.messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(window->currentPageName(), c.page);
        EXPECT_EQ(profiles(), c.profiles);
        EXPECT_EQ(window->IdUsuario, c.id);
        if (c.page == u"TabSheetRoles") {
            // On the profile page the first profile is selected, or nothing (-1) when the list is
            // empty.
            EXPECT_EQ(combo->currentIndex(), c.profiles.isEmpty() ? -1 : 0);
        }
    }
    // The login request carries the two fields, encoded, in order.
    EXPECT_TRUE(capture.lastRequest().startsWith("POST /logout.php HTTP/1.1\r\n"));
    // The last request is the final case's login. The fields come in order usuario then
    // contrasena, and the space is encoded as %20.
    EXPECT_TRUE(capture.lastRequest().endsWith("\r\n\r\nusuario=u1&contrasena=p%20w"));

    // An empty list leaves "Aceptar" without effect.
    capture.reply(CaptureServer::response("200 OK", "[]"));
    login(u"u1"_s, u"x"_s);
    // "Aceptar" with an empty profile list stays on the profile page.
    window->SpeedButton5Click();
    EXPECT_EQ(window->currentPageName(), u"TabSheetRoles"_s);
}

// The session cookie of a login rides with every later request until the user goes back to
// the login page: then "/cerrarSesion.php" ends it and the jar forgets it.
TEST_F(LoginTest, TheLoginCookieGoesWithLaterRequestsUntilTheLoginPage)
{
    CaptureServer capture;
    settings().serverBaseUrl = capture.baseUrl();
    // A 64-character value makes a partly matched cookie fail the contains() checks below.
    const QByteArray cookie = "velunda_sesion=" + QByteArray(64, 'c');
    // The cookie arrives only on the login reply. Every later check depends on the client keeping
    // it.
    capture.reply(CaptureServer::response("200 OK", R"([{"perfil":"CAJA","idUsuario":"3"}])",
                                          "Set-Cookie: " + cookie + "; HttpOnly; SameSite=Strict; Path=/\r\n"));
    login(u"rosa"_s, u"x"_s);
    ASSERT_EQ(window->currentPageName(), u"TabSheetRoles"_s);

    // An unrelated request after the login still carries the cookie, so the jar is shared by all
    // requests.
    PostForm(u"/cargarPlanilla.php"_s, {});
    EXPECT_TRUE(capture.lastRequest().contains("\r\nCookie: " + cookie + "\r\n")) << capture.lastRequest().toStdString();

    // Going back to the login page posts /cerrarSesion.php, carrying the cookie of the session it
    // ends.
    window->SpeedButton6Click();
    EXPECT_TRUE(capture.lastRequest().startsWith("POST /cerrarSesion.php HTTP/1.1\r\n"));
    EXPECT_TRUE(capture.lastRequest().contains("\r\nCookie: " + cookie + "\r\n"));
    // The request count is taken before the second "Volver", which must send nothing because no
    // session is left.
    const std::size_t sent = capture.requests().size();
    window->SpeedButton6Click();                   // no session: nothing more is sent
    EXPECT_EQ(capture.requests().size(), sent);

    PostForm(u"/cargarPlanilla.php"_s, {});
    // After the session ends, no Cookie header is sent at all.
    EXPECT_FALSE(capture.lastRequest().contains("Cookie:"));
}

// The service refusing a request: 403 tells the user and changes nothing; 401 tells the
// user, closes the other windows and goes back to the login page without sending anything.
// Neither reaches the general error dialog nor goes on with the user action.
TEST_F(LoginTest, RequestsTheServiceRefusesEndTheActionWithTheirMessage)
{
    // Installed for this test only and unregistered at the end, before the local refusals object
    // is destroyed.
    ServiceRefusals refusals;
    setServiceRefusalHandler(&refusals);
    CaptureServer capture;
    settings().serverBaseUrl = capture.baseUrl();
    capture.reply(CaptureServer::response("200 OK", R"([{"perfil":"CAJA","idUsuario":"3"}])",
                                          "Set-Cookie: velunda_sesion=" + QByteArray(64, 'd') + "; Path=/\r\n"));
    login(u"rosa"_s, u"x"_s);
    ASSERT_EQ(window->currentPageName(), u"TabSheetRoles"_s);
    // A second window owned by the main one. A 403 must leave it open, and a 401 must close it.
    QDialog other(window.get());
    other.show();

    const struct {
        QByteArray status;
        QString message;
        QString page;
        bool otherWindowOpen;
    } cases[] = {
        {"403 Forbidden", ServiceRefusals::notPermittedText, u"TabSheetRoles"_s, true},
        {"401 Unauthorized", ServiceRefusals::sessionEndedText, u"TabSheetInicio"_s, false},
    };
    // The 403 case runs first because the 401 ends the session and returns to the login page,
    // which would change the state the 403 case relies on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        dialogs.log.clear();
        const std::size_t before = capture.requests().size();
        capture.reply(CaptureServer::response(c.status, "negativo"));
        bool wentOn = false;
        // runGuarded reports false and wentOn stays false, so the refusal ended the action inside
        // PostForm before the next statement ran.
        EXPECT_FALSE(runGuarded([&] {
            PostForm(u"/detalleUsuario.php"_s, {});
            wentOn = true;
        }));
        EXPECT_FALSE(wentOn);
        EXPECT_EQ(dialogs.messages(), QStringList{c.message});
        EXPECT_TRUE(dialogs.errors().isEmpty());
        EXPECT_EQ(window->currentPageName(), c.page);
        EXPECT_EQ(other.isVisible(), c.otherWindowOpen);
        EXPECT_EQ(capture.requests().size(), before + 1); // nothing sent again, no session end
    }
    // The ended session's cookie is gone.
    PostForm(u"/cargarPlanilla.php"_s, {});
    // The 401 also dropped the session cookie from the jar.
    EXPECT_FALSE(capture.lastRequest().contains("Cookie:"));
    setServiceRefusalHandler(nullptr);
}

// Against the real service, the first /cerrarSesion.php finds the live session ("positivo"), and
// the second finds it already ended ("negativo").
TEST_F(LoginAgainstService, TheServiceSessionIsLiveUntilTheUserLeaves)
{
    login(u"multi"_s, password);
    ASSERT_EQ(window->currentPageName(), u"TabSheetRoles"_s);
    // The jar sent the session: the service ends a live one.
    EXPECT_EQ(PostForm(u"/cerrarSesion.php"_s, {}), "positivo");
    EXPECT_EQ(PostForm(u"/cerrarSesion.php"_s, {}), "negativo");
}

// Over HTTPS (the service's certificate from the office's CA) the login's session cookie,
// marked Secure, rides with the later requests just the same.
TEST_F(LoginTest, OverHttpsTheSessionCookieGoesWithLaterRequests)
{
    QTemporaryDir certificates;
    // Writes ca.pem, server.pem and server.key into the temporary directory. The service and the
    // client read them from there.
    ASSERT_TRUE(makeTestCertificates(certificates.path().toStdString()));
    const std::string dir = certificates.path().toStdString();
    ServerFixture server("test", {"--tls-cert", dir + "/server.pem", "--tls-key", dir + "/server.key"});
    ASSERT_EQ(server.baseUrl().rfind("https://", 0), 0u);
    useService(server);
    // The client checks the service certificate against this CA file. It is cleared at the end
    // because settings() outlives the test.
    settings().caFile = certificates.filePath(u"ca.pem"_s);

    login(u"multi"_s, QString::fromLatin1(ServerFixture::seedPassword()));
    EXPECT_EQ(window->currentPageName(), u"TabSheetRoles"_s) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(PostForm(u"/cerrarSesion.php"_s, {}), "positivo");
    settings().caFile.clear();
}

// Work pages whose profile puts the user name in the caption (REGISTRADOR, COMEDOR and
// CAJA): once a page's line is in the table, its profile shows it and sets the caption.
// Plain pages stand in for them here.
TEST_F(LoginTest, ProfilesShowTheirWorkPageWithTheUserAsCaption)
{
    CaptureServer capture;
    settings().serverBaseUrl = capture.baseUrl();
    // Only the first entry carries an id, and every entry gives a profile to dispatch below.
    capture.reply(CaptureServer::response(
        "200 OK", R"([{"perfil":"REGISTRADOR","idUsuario":"2"},{"perfil":"COMEDOR"},{"perfil":"CAJA"}])"));
    login(u"rosa"_s, u"x"_s);
    ASSERT_EQ(profiles(), (QStringList{u"REGISTRADOR"_s, u"COMEDOR"_s, u"CAJA"_s}));

    // Profile to work-page name, in the order the caption check runs.
    const std::pair<QString, QString> dispatch[] = {
        {u"REGISTRADOR"_s, u"TabSheetDigitalizacion"_s},
        {u"COMEDOR"_s, u"TabSheet1Comedor"_s},
        {u"CAJA"_s, u"TabSheetPagoCajaCentral"_s},
    };
    // Table positions of these pages, matching the shell order checked in
    // WindowFrameAndPagesInOrder: Digitalizacion is 2, PagoCajaCentral 6 and Comedor 8.
    const int indexes[] = {2, 8, 6};
    int i = 0;
    for (const auto& [profile, pageName] : dispatch) {
        // A page the table already built is kept, and a plain QWidget page is added only when it
        // is absent.
        if (!window->page(pageName)) {
            auto* page = new QWidget;
            page->setObjectName(pageName);
            WorkPage line;
            line.index = indexes[i];
            line.profile = profile;
            // Makes showing this page set the window title to the logged-in user, "rosa" here.
            line.captionIsUser = true;
            line.page = [page] { return page; };
            window->addWorkPage(line);
        }
        ++i;
    }
    for (const auto& [profile, pageName] : dispatch) {
        SCOPED_TRACE(profile.toStdString());
        // The title is reset before every profile, so the check for "rosa" proves that each switch
        // set it.
        window->setWindowTitle(u"Sistema de Gestión de Folders"_s);
        window->showPage(u"TabSheetRoles"_s);
        control<QComboBox>("ComboBox1")->setCurrentText(profile);
        window->SpeedButton5Click();
        EXPECT_EQ(window->currentPageName(), pageName);
        EXPECT_EQ(window->windowTitle(), u"rosa"_s);
    }
}

TEST_F(LoginTest, EyeButtonTogglesThePasswordOnEveryPress)
{
    auto* edit = control<QLineEdit>("Edit2");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    for (const char* masked : {"Edit2", "Edit7", "Edit8"}) {
        QLineEdit* e = control<QLineEdit>(masked);
        // Edit2, Edit7 and Edit8 mask their text with '#', read through the style hint that each
        // edit uses.
        EXPECT_EQ(e->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, e), '#') << masked;
    }
    // Each press flips the echo mode, starting from Password: Normal, Password, Normal.
    for (auto expected : {QLineEdit::Normal, QLineEdit::Password, QLineEdit::Normal}) {
        control<QToolButton>("SpeedButton3")->click();
        EXPECT_EQ(edit->echoMode(), expected);
    }
}

TEST_F(LoginTest, WindowFrameAndPagesInOrder)
{
    EXPECT_EQ(window->windowTitle(), u"Sistema de Gestión de Folders"_s);
    const Qt::WindowFlags flags = window->windowFlags();
    // The frame offers minimize and the system menu but no maximize.
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    QStringList shown;
    for (int i = 0; i < window->PageControl1()->count(); ++i)
        shown << window->PageControl1()->widget(i)->objectName();
    QStringList expected{u"TabSheetInicio"_s, u"TabSheetRoles"_s, u"TabSheetDigitalizacion"_s,
                         u"TabSheetRecoperarContrasena"_s, u"TabSheetRegistroEntregaProducto"_s,
                         u"TabSheetCambiarContrasena"_s, u"TabSheetPagoCajaCentral"_s, u"TabSheetGestionador"_s,
                         u"TabSheet1Comedor"_s};
    // Pages the table did not build are dropped, so the check covers the order of those present.
    expected.removeIf([&](const QString& name) { return !window->page(name); });
    EXPECT_EQ(shown, expected);
    // These five shell pages exist in every build.
    for (const char* name : {"TabSheetInicio", "TabSheetRoles", "TabSheetRecoperarContrasena",
                             "TabSheetRegistroEntregaProducto", "TabSheetCambiarContrasena"})
        EXPECT_NE(window->page(QString::fromLatin1(name)), nullptr) << name;

    // A work page is inserted at its place, whatever was inserted before it (a shell whose
    // work pages are not added yet).
    TFormLogout bare(TFormLogout::WorkPages::Later);
    auto* caja = new QWidget;
    caja->setObjectName(u"TabSheetPagoCajaCentral"_s);
    auto* digital = new QWidget;
    digital->setObjectName(u"TabSheetDigitalizacion"_s);
    // The pages are inserted out of order: caja at 6 first, then digital at 2. A plain insert
    // would have pushed caja to 7, but insertPage keeps each page at its own index.
    bare.insertPage(caja, 6);
    bare.insertPage(digital, 2);
    EXPECT_EQ(bare.PageControl1()->indexOf(digital), 2);
    EXPECT_EQ(bare.PageControl1()->indexOf(caja), 6);
    windowRegistry().setMainWindow(window.get());
}

TEST_F(LoginTest, ShellSwitches)
{
    window->SpeedButton4Click();
    EXPECT_EQ(window->currentPageName(), u"TabSheetRecoperarContrasena"_s);
    control<QPushButton>("SpeedButton8")->click();
    EXPECT_EQ(window->currentPageName(), u"TabSheetInicio"_s);
    // The change-password page is shown directly, since no button in this test leads to it.
    window->PageControl1()->setCurrentWidget(window->page(u"TabSheetCambiarContrasena"_s));
    control<QPushButton>("SpeedButton10")->click();
    EXPECT_EQ(window->currentPageName(), u"TabSheetInicio"_s);

    // Enter on a button reached with Tab presses it.
    const std::pair<const char*, QString> enter[] = {
        {"SpeedButton4", u"TabSheetRecoperarContrasena"_s},
        {"SpeedButton8", u"TabSheetInicio"_s},
    };
    for (const auto& [button, next] : enter) {
        // Return on a push button that has the keyboard focus triggers it like a click.
        QTest::keyClick(control<QPushButton>(button), Qt::Key_Return);
        EXPECT_EQ(window->currentPageName(), next) << button;
    }
}

// A button reached with Tab shows that it has the focus: the filled buttons, the link and
// the eye have no focus look of their own.
TEST_F(LoginTest, FocusedButtonsShowIt)
{
    window->show();
    // Qt gives keyboard focus only inside the active window, so the test waits for activation
    // before checking hasFocus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const char* name : {"SpeedButton3", "SpeedButton1", "SpeedButton4", "SpeedButton2"}) {
        auto* button = control<QAbstractButton>(name);
        // Moving the focus away first makes the first grab show the button without focus.
        control<QLineEdit>("Edit1")->setFocus(Qt::TabFocusReason);
        const QImage unfocused = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus()) << name;
        // Any pixel difference between the focused and unfocused grabs counts as a visible focus
        // look.
        EXPECT_NE(button->grab().toImage(), unfocused) << name;
    }
}

// "Salir" and closing the window (as the system menu does) both end the program with 0.
TEST_F(LoginTest, SalirAndClosingEndTheEventLoopWithCodeZero)
{
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Salir", [this] { control<QPushButton>("SpeedButton2")->click(); }},
        {"close", [this] { window->close(); }},
    };
    for (const auto& [name, end] : ways) {
        SCOPED_TRACE(name);
        window->show();
        // A zero timeout runs the action once exec() below has started the event loop.
        QTimer::singleShot(0, window.get(), end);
        QTimer guard;
        guard.setSingleShot(true);
        // If the window never ends the loop, the guard exits after 10 seconds with 99, which fails
        // the check instead of hanging.
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(10000);
        // exec() returns the code the loop was exited with, so 0 means the window itself ended it.
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_FALSE(window->isVisible());
    }
}

} // namespace
