// Where the settings come from: the user's INI file, then --config FILE, then the
// environment, each later source winning; and the defaults when nothing is given.
#include "backend/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class SettingsSources : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        for (const char* v : {"VELUNDA_SERVER_BASE_URL", "VELUNDA_SMTP_HOST", "VELUNDA_SMTP_PORT",
                              "VELUNDA_SMTP_ACCOUNT", "VELUNDA_SMTP_CA_FILE", "VELUNDA_WORK_FOLDER"})
            qunsetenv(v);
    }
    void TearDown() override { qunsetenv("VELUNDA_SERVER_BASE_URL"); }

    QTemporaryDir home;
};

} // namespace

TEST_F(SettingsSources, DefaultsWhenNothingIsGiven)
{
    loadSettings({u"velunda"_s});
    EXPECT_EQ(settings().serverBaseUrl, QString());
    EXPECT_EQ(settings().smtpPort, u"587"_s);
    EXPECT_EQ(settings().workFolder, QCoreApplication::applicationDirPath() + u'/');
}

TEST_F(SettingsSources, LaterSourcesWin)
{
    writeFile(home.filePath(u"Velunda/velunda.ini"_s),
              "ServerBaseUrl=http://usuario.example\nSmtpHost=smtp.usuario\nSmtpPort=2525\n"
              "SmtpAccount=\"becas@orvante.example, oficina\"\n");
    const QString given = home.filePath(u"otro.ini"_s);
    writeFile(given, "ServerBaseUrl=http://dado.example/\nSmtpHost=smtp.dado\n"
                     "WorkFolder=" + home.filePath(u"trabajo"_s).toUtf8() + "\n");
    qputenv("VELUNDA_SERVER_BASE_URL", "https://entorno.example:8443");

    loadSettings({u"velunda"_s, u"--config"_s, given});
    const Settings& s = settings();
    EXPECT_EQ(s.serverBaseUrl, u"https://entorno.example:8443"_s);       // environment
    EXPECT_EQ(s.smtpHost, u"smtp.dado"_s);                                // --config file
    EXPECT_EQ(s.smtpPort, u"2525"_s);                                     // user's file
    EXPECT_EQ(s.smtpAccount, u"becas@orvante.example, oficina"_s);
    EXPECT_EQ(s.workFolder, home.filePath(u"trabajo"_s) + u'/');

    qunsetenv("VELUNDA_SERVER_BASE_URL");
    loadSettings({u"velunda"_s, u"--config="_s + given});
    EXPECT_EQ(settings().serverBaseUrl, u"http://dado.example"_s);       // trailing "/" dropped
}

TEST_F(SettingsSources, AMissingConfigFileIsAnError)
{
    EXPECT_THROW(loadSettings({u"velunda"_s, u"--config"_s, home.filePath(u"falta.ini"_s)}),
                 std::runtime_error);
    EXPECT_THROW(loadSettings({u"velunda"_s, u"--config"_s}), std::runtime_error);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
