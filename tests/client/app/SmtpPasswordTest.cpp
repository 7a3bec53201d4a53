// Where the SMTP password comes from: the environment override, the credential store, and a
// store that cannot be reached. The round trip through a real store runs in its own D-Bus
// session with a fresh keyring (see CMakeLists.txt).
#include "backend/Mailer.h"
#include "backend/SmtpPassword.h"

#include <QElapsedTimer>
#include <QTimeZone>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SmtpPassword, EnvironmentOverridesTheStore)
{
    qputenv("VELUNDA_SMTP_PASSWORD", "desde-el-entorno");
    EXPECT_EQ(ReadSmtpPassword(), std::optional<QString>(u"desde-el-entorno"_s));
    qunsetenv("VELUNDA_SMTP_PASSWORD");
}

TEST(SmtpPassword, UnreachableStoreCountsAsNoPasswordAndDoesNotHang)
{
    if (qEnvironmentVariableIsSet("VELUNDA_KEYCHAIN_TEST"))
        GTEST_SKIP() << "a store is running in this session";
    qunsetenv("VELUNDA_SMTP_PASSWORD");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velunda-test-bus");
    qunsetenv("DISPLAY");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ReadSmtpPassword(2000), std::nullopt);
    EXPECT_LT(clock.elapsed(), 4000);
}

TEST(SmtpPassword, StoredByTheProgramAndReadBack)
{
    if (!qEnvironmentVariableIsSet("VELUNDA_KEYCHAIN_TEST"))
        GTEST_SKIP() << "needs a credential store session";
    qunsetenv("VELUNDA_SMTP_PASSWORD");
    EXPECT_EQ(ReadSmtpPassword(), std::nullopt);

    QProcess store;
    store.setProcessChannelMode(QProcess::ForwardedChannels);
    store.start(QStringLiteral(VELUNDA_PATH), {u"--store-smtp-password"_s});
    store.write("clave con espacios y ñ\n");
    store.closeWriteChannel();
    ASSERT_TRUE(store.waitForFinished(30000));
    EXPECT_EQ(store.exitCode(), 0);
    EXPECT_EQ(ReadSmtpPassword(), std::optional<QString>(u"clave con espacios y ñ"_s));

    // Nothing on standard input stores nothing.
    QProcess empty;
    empty.start(QStringLiteral(VELUNDA_PATH), {u"--store-smtp-password"_s});
    empty.closeWriteChannel();
    ASSERT_TRUE(empty.waitForFinished(30000));
    EXPECT_NE(empty.exitCode(), 0);
    EXPECT_EQ(ReadSmtpPassword(), std::optional<QString>(u"clave con espacios y ñ"_s));
}

// Long header texts become several encoded-words, each within the line limit and each a
// whole number of characters, that decode back to the text.
TEST(MailHeaders, EncodedWordsSplitOnCharacters)
{
    const QString text = u"Código "_s.repeated(20) + u"😀 fin"_s;
    const QByteArray encoded = EncodeHeaderWord(text);
    static const QRegularExpression word(u"=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="_s);
    QByteArray decoded;
    int words = 0;
    for (const QByteArray& line : encoded.split('\n')) {
        EXPECT_LE(line.trimmed().size(), 75);
        const auto m = word.match(QString::fromLatin1(line.trimmed()));
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        const QByteArray piece = QByteArray::fromBase64(m.captured(1).toLatin1());
        EXPECT_TRUE(QString::fromUtf8(piece).toUtf8() == piece) << "a character was split";
        decoded += piece;
        ++words;
    }
    EXPECT_GT(words, 1);
    EXPECT_EQ(QString::fromUtf8(decoded), text);
}

TEST(MailHeaders, MessageLayout)
{
    const QDateTime date(QDate(2024, 3, 5), QTime(9, 7, 1), QTimeZone(-4 * 3600));
    const QByteArray mail = ComposeMail({u"Administración"_s, u"of@x.test"_s, u"u@y.test"_s, u"Asunto"_s,
                                         u"línea = 1"_s},
                                        date, u"id1@x.test"_s);
    EXPECT_TRUE(mail.startsWith("Date: Tue, 05 Mar 2024 09:07:01 -0400\r\nMessage-ID: <id1@x.test>\r\n")) << mail.toStdString();
    EXPECT_TRUE(mail.contains("\r\nFrom: =?UTF-8?B?QWRtaW5pc3RyYWNpw7Nu?=<of@x.test>\r\nTo: <u@y.test>\r\n"));
    EXPECT_TRUE(mail.contains("\r\nContent-Type: text/plain; charset=UTF-8\r\n"));
    EXPECT_TRUE(mail.endsWith("\r\n\r\nl=C3=ADnea =3D 1\r\n")) << mail.toStdString();
    EXPECT_FALSE(mail.contains("\n\n"));   // every line ends in CRLF
}

} // namespace
