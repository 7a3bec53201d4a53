// Password recovery against a real SMTP server with STARTTLS on loopback: with the
// reference service, which makes and mails the code itself, and with a service that does
// not know that request (404), for which the workstation makes, mails and registers the
// code. The mail as received, the change of the password and the failures of each step.
#include "app/TFormLogout.h"
#include "backend/Settings.h"
#include "support/CaptureServer.h"
#include "support/ServiceTest.h"
#include "support/ScriptedDialogs.h"
#include "support/SmtpSink.h"
#include "ui/Application.h"
#include "ui/LoginState.h"

#include "ServerFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QStackedWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kEnviado =
    u"Se envio un codigo de recuperación de su contraseña a su correo electronico. Por favor revice. Gracias!!"_s;

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loginState() = LoginState{};
        qputenv("VELUNDA_SMTP_PASSWORD", SmtpSink::password().toUtf8());
        pointAt(sink);
        window = std::make_unique<TFormLogout>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // A workstation with no mail account: no server and no password anywhere.
    static void withoutWorkstationMail()
    {
        qunsetenv("VELUNDA_SMTP_PASSWORD");
        settings().smtpHost.clear();
        settings().smtpAccount.clear();
        settings().smtpCaFile.clear();
    }

    static void pointAt(const SmtpSink& smtp)
    {
        settings().smtpHost = u"127.0.0.1"_s;
        settings().smtpPort = QString::number(smtp.port());
        settings().smtpAccount = SmtpSink::account();
        settings().smtpCaFile = smtp.caFile();
    }

    template <class T> T* control(const char* name)
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Asks for a code for the address as the user does: the button on page 0, the
    // address, then a real click (so that a failure reaches the general error handler).
    void requestCode(const QString& address)
    {
        control<QPushButton>("SpeedButton4")->click();
        control<QLineEdit>("Edit5")->setText(address);
        QTest::mouseClick(control<QPushButton>("SpeedButton7"), Qt::LeftButton);
    }

    void changePassword(const QString& code, const QString& password, const QString& confirmation)
    {
        control<QLineEdit>("Edit6")->setText(code);
        control<QLineEdit>("Edit7")->setText(password);
        control<QLineEdit>("Edit8")->setText(confirmation);
        QTest::mouseClick(control<QPushButton>("SpeedButton9"), Qt::LeftButton);
    }

    static QString codeOf(const QJsonObject& mail)
    {
        static const QRegularExpression line(
            u"^El codigo para para recuperar su contraseña es: ([1-9][0-9]{9})\\r?\\n?$"_s);
        const auto match = line.match(mail.value(u"body"_s).toString());
        return match.hasMatch() ? match.captured(1) : QString();
    }

    SmtpSink sink;
    ScriptedDialogs dialogs;
    std::unique_ptr<TFormLogout> window;
};

// The service mails the code: the workstation has no mail account at all.
TEST_F(RecoveryTest, ServiceMailsTheCodeAndTheWorkstationNeedsNoMailAccount)
{
    withoutWorkstationMail();
    QTemporaryDir dir;
    ServerFixture server("test", sink.serviceOptions(dir.filePath(u"smtp-password"_s)));
    useService(server);

    requestCode(u"cajero@velunda.test"_s);
    ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'|').toStdString();
    EXPECT_EQ(dialogs.messages(), QStringList{kEnviado});
    EXPECT_EQ(window->currentPageName(), u"TabSheetCambiarContrasena"_s);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>("Edit6"));
    ASSERT_EQ(sink.waitForMails(1).size(), 1);
    const QString first = codeOf(sink.mails().front());
    ASSERT_FALSE(first.isEmpty()) << sink.mails().front().value(u"body"_s).toString().toStdString();

    // A second request mails a new, independently drawn code.
    dialogs.log.clear();
    control<QPushButton>("SpeedButton10")->click();
    requestCode(u"cajero@velunda.test"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{kEnviado});
    ASSERT_EQ(sink.waitForMails(2).size(), 2);
    const QString second = codeOf(sink.mails().back());
    EXPECT_NE(first, second);

    dialogs.log.clear();
    changePassword(second, u"Nueva-Clave-2024"_s, u"Nueva-Clave-2024"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{u"Se cambio su contraseña exitosamente!!!"_s});
    EXPECT_EQ(window->currentPageName(), u"TabSheetInicio"_s);

    // The new password logs in.
    dialogs.log.clear();
    control<QLineEdit>("Edit1")->setText(u"cajero"_s);
    control<QLineEdit>("Edit2")->setText(u"Nueva-Clave-2024"_s);
    window->SpeedButton1Click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(window->currentPageName(), u"TabSheetRoles"_s);
    EXPECT_EQ(window->Perfiles(), QStringList{u"CAJA"_s});
}

// The answer is the same for every address, so the confirmation is too; no mail goes out.
TEST_F(RecoveryTest, AddressOfNoUserAndAWrongCode)
{
    withoutWorkstationMail();
    QTemporaryDir dir;
    ServerFixture server("test", sink.serviceOptions(dir.filePath(u"smtp-password"_s)));
    useService(server);

    requestCode(u"nadie@velunda.test"_s);
    EXPECT_TRUE(dialogs.errors().isEmpty());
    EXPECT_EQ(dialogs.messages(), QStringList{kEnviado});
    EXPECT_EQ(window->currentPageName(), u"TabSheetCambiarContrasena"_s);

    dialogs.log.clear();
    changePassword(u"1234567890"_s, u"otra"_s, u"otra"_s);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(window->currentPageName(), u"TabSheetInicio"_s);
    EXPECT_TRUE(sink.mails().isEmpty());
}

TEST_F(RecoveryTest, ServiceDownStillLeadsThrough)
{
    ServerFixture server;
    useService(server);
    server.stop();

    requestCode(u"cajero@velunda.test"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{u"Hay un problema con la conección con el servidor!!"_s});
    EXPECT_TRUE(sink.mails().isEmpty()) << "the workstation mails a code only for a service that answered 404";
    EXPECT_EQ(window->currentPageName(), u"TabSheetCambiarContrasena"_s);

    dialogs.log.clear();
    changePassword(u"1234567890"_s, u"otra"_s, u"otra"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{u"Existe un error de conección"_s});
    EXPECT_EQ(window->currentPageName(), u"TabSheetInicio"_s);
}

// An office's own service that does not know the request: the workstation makes the code,
// mails it through its own account and registers it, as it always did.
TEST_F(RecoveryTest, ServiceWithoutTheRequestGetsTheWorkstationsCode)
{
    CaptureServer service;
    settings().serverBaseUrl = service.baseUrl();
    const QByteArray notFound = CaptureServer::response("404 Not Found", "Not Found");
    service.reply(notFound);
    service.reply(CaptureServer::response("200 OK", "positivo"));
    service.reply(notFound);
    service.reply(CaptureServer::response("200 OK", "negativo"));

    requestCode(u"cajero@velunda.test"_s);
    ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'|').toStdString();
    EXPECT_EQ(dialogs.messages(), QStringList{kEnviado});
    EXPECT_EQ(window->currentPageName(), u"TabSheetCambiarContrasena"_s);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>("Edit6"));

    ASSERT_EQ(sink.mails().size(), 1);
    const QJsonObject mail = sink.mails().front();
    EXPECT_EQ(mail.value(u"mail_from"_s).toString(), SmtpSink::account());
    EXPECT_EQ(mail.value(u"rcpt_tos"_s).toArray().toVariantList(), QVariantList{u"cajero@velunda.test"_s});
    EXPECT_EQ(mail.value(u"subject"_s).toString(), u"Codigo para recuperar contraseña"_s);
    // The display name is an encoded-word directly followed by the address.
    EXPECT_TRUE(mail.value(u"raw"_s).toString().contains(
        u"\r\nFrom: =?UTF-8?B?QWRtaW5pc3RyYWNpw7Nu?=<oficina@velunda.test>\r\n"_s));
    EXPECT_TRUE(mail.value(u"raw"_s).toString().contains(u"\r\nSubject: =?UTF-8?B?"_s));
    const QString first = codeOf(mail);
    ASSERT_FALSE(first.isEmpty()) << mail.value(u"body"_s).toString().toStdString();

    // The service was asked first, then given the mailed code.
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].startsWith("POST /solicitarCodigoRecuperacion.php "));
    EXPECT_TRUE(requests[0].endsWith("\r\n\r\ncorreoElectronicoUsuario=cajero%40velunda.test")) << requests[0].toStdString();
    EXPECT_TRUE(requests[1].startsWith("POST /colocarCodigoRecuperacion.php "));
    EXPECT_TRUE(requests[1].endsWith("\r\n\r\ncodigoRecuperacion=" + first.toUtf8()
                                     + "&correoElectronicoUsuario=cajero%40velunda.test"))
        << requests[1].toStdString();

    // A second request draws a new code; a service that does not register it shows nothing,
    // and the change page follows all the same.
    dialogs.log.clear();
    control<QPushButton>("SpeedButton10")->click();
    requestCode(u"nadie@velunda.test"_s);
    EXPECT_TRUE(dialogs.errors().isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(window->currentPageName(), u"TabSheetCambiarContrasena"_s);
    ASSERT_EQ(sink.mails().size(), 2);
    EXPECT_NE(codeOf(sink.mails().back()), first);
    EXPECT_EQ(service.requests().size(), 4u);
}

// For a service without the request, a mail that does not go out stops the request: the
// general error handler shows the mail transport's text, nothing is registered and the
// request page stays.
TEST_F(RecoveryTest, MailFailuresRegisterNothing)
{
    CaptureServer service;
    settings().serverBaseUrl = service.baseUrl();
    SmtpSink plain(SmtpSink::Security::PlainOnly);

    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString address;
        QString errorContains;
    };
    const Case cases[] = {
        {"recipient refused (empty address)", [] {}, QString(), u"550"_s},
        {"recipient refused (no domain)", [] {}, u"nadie"_s, u"550"_s},
        {"server without STARTTLS", [&] { pointAt(plain); }, u"cajero@velunda.test"_s, u"TLS"_s},
        {"certificate not trusted", [&] { settings().smtpCaFile = sink.untrustedCaFile(); },
         u"cajero@velunda.test"_s, u"certificate"_s},
        {"wrong account password", [] { qputenv("VELUNDA_SMTP_PASSWORD", "otra"); },
         u"cajero@velunda.test"_s, u"Login denied"_s},
        {"line break in the address", [] {}, u"a@b.test\r\nRCPT TO:<c@d.test>"_s, u"salto de línea"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pointAt(sink);
        qputenv("VELUNDA_SMTP_PASSWORD", SmtpSink::password().toUtf8());
        c.arrange();
        dialogs.log.clear();
        service.reply(CaptureServer::response("404 Not Found", "Not Found"));

        requestCode(c.address);

        ASSERT_EQ(dialogs.errors().size(), 1);
        EXPECT_TRUE(dialogs.errors().front().contains(c.errorContains, Qt::CaseInsensitive))
            << dialogs.errors().front().toStdString();
        EXPECT_TRUE(dialogs.errors().front().endsWith(u"Press Abort to kill the program."_s));
        EXPECT_TRUE(dialogs.messages().isEmpty());
        EXPECT_EQ(window->currentPageName(), u"TabSheetRecoperarContrasena"_s);
    }
    EXPECT_TRUE(sink.mails().isEmpty());
    EXPECT_TRUE(plain.mails().isEmpty());
    // Only the requests for a code the service would mail: nothing was registered.
    const auto requests = service.requests();
    EXPECT_EQ(requests.size(), std::size(cases));
    for (const QByteArray& request : requests)
        EXPECT_TRUE(request.startsWith("POST /solicitarCodigoRecuperacion.php ")) << request.toStdString();
}

TEST_F(RecoveryTest, ChangeChecksRunInOrder)
{
    CaptureServer service;
    settings().serverBaseUrl = service.baseUrl();
    window->PageControl1()->setCurrentWidget(window->page(u"TabSheetCambiarContrasena"_s));
    auto* edit6 = control<QLineEdit>("Edit6");
    auto* edit7 = control<QLineEdit>("Edit7");
    auto* edit8 = control<QLineEdit>("Edit8");

    struct Case {
        QString code, password, confirmation, message;
        QLineEdit* focus;          // null: focus unchanged
    };
    const Case cases[] = {
        {{}, {}, {}, u"No se tiene ningún codigo de recuperación. Por favor introduce un codigo"_s, edit6},
        {{}, u"x"_s, u"x"_s, u"No se tiene ningún codigo de recuperación. Por favor introduce un codigo"_s, edit6},
        {u"123"_s, {}, u"x"_s, u"No se tiene ninguna contraseña. Por favor introduce una contraseña"_s, edit7},
        {u"123"_s, u"x"_s, {},
         u"No se tiene ningun dato de confirmación de contraseña. Por favor introduce datos de confirmación"_s, nullptr},
        {u"123"_s, u"Clave"_s, u"clave"_s, u"Verifique que los datos de contraseña y confirmación sean iguales"_s, edit7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        dialogs.log.clear();
        edit8->setFocus();
        changePassword(c.code, c.password, c.confirmation);
        EXPECT_EQ(dialogs.messages(), QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget(), c.focus ? c.focus : edit8);
        EXPECT_EQ(window->currentPageName(), u"TabSheetCambiarContrasena"_s);
    }
    EXPECT_TRUE(service.requests().empty());

    // The code box takes digits only, ten at most.
    edit6->clear();
    edit6->setFocus();
    QTest::keyClicks(edit6, u"12ab345678901234"_s);
    EXPECT_EQ(edit6->text(), u"1234567890"_s);
    EXPECT_EQ(edit7->maxLength(), 20);
    EXPECT_EQ(edit8->maxLength(), 20);
}

TEST(RecoveryCode, TenDigitsFromTheWholeRange)
{
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString code = NuevoCodigoRecuperacion();
        ASSERT_EQ(code.size(), 10) << code.toStdString();
        ASSERT_NE(code.front(), u'0');
        seen.insert(code);
    }
    EXPECT_GT(seen.size(), 1990);
}

} // namespace
