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

// Creates the parent folders first, because opening the QFile does not create them. The
// ASSERT_TRUE inside this void helper ends only the helper on failure, so the calling test goes on
// and fails later on its own expectations.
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
        // Points XDG_CONFIG_HOME at the fresh temporary folder, so the user's INI file is the
        // Velunda/velunda.ini that LaterSourcesWin writes under it rather than one in the real
        // home.
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        // Clears every variable the loader is tested on, so a value left in the shell that runs
        // the tests cannot win over the files.
        for (const char* v : {"VELUNDA_SERVER_BASE_URL", "VELUNDA_CA_FILE", "VELUNDA_SMTP_HOST", "VELUNDA_SMTP_PORT",
                              "VELUNDA_SMTP_ACCOUNT", "VELUNDA_SMTP_CA_FILE", "VELUNDA_WORK_FOLDER"})
            qunsetenv(v);
    }
    // Only the two variables the tests themselves set are removed again; SetUp clears the rest
    // before the next test.
    void TearDown() override
    {
        qunsetenv("VELUNDA_SERVER_BASE_URL");
        qunsetenv("VELUNDA_CA_FILE");
    }

    // Removed with the fixture, so each test starts with no user file.
    QTemporaryDir home;
};

} // namespace

// With only the program name and no file, the server URL stays empty, the port is 587 and the work
// folder is the program's folder with a trailing slash.
TEST_F(SettingsSources, DefaultsWhenNothingIsGiven)
{
    loadSettings({u"velunda"_s});
    EXPECT_EQ(settings().serverBaseUrl, QString());
    EXPECT_EQ(settings().smtpPort, u"587"_s);
    EXPECT_EQ(settings().workFolder, QCoreApplication::applicationDirPath() + u'/');
}

// Each key shows one source: the server URL is in all three sources, the SMTP host in both files,
// and the port and CA file only in the user's file.
TEST_F(SettingsSources, LaterSourcesWin)
{
    writeFile(home.filePath(u"Velunda/velunda.ini"_s),
              "ServerBaseUrl=http://usuario.example\nSmtpHost=smtp.usuario\nSmtpPort=2525\n"
              "CaFile=/etc/velunda/usuario.pem\n"
              "SmtpAccount=\"becas@orvante.example, oficina\"\n");
    const QString given = home.filePath(u"otro.ini"_s);
    writeFile(given, "ServerBaseUrl=http://dado.example/\nSmtpHost=smtp.dado\n"
                     "WorkFolder=" + home.filePath(u"trabajo"_s).toUtf8() + "\n");
    qputenv("VELUNDA_SERVER_BASE_URL", "https://entorno.example:8443");

    // The --config option with its file as the next argument.
    loadSettings({u"velunda"_s, u"--config"_s, given});
    const Settings& s = settings();
    EXPECT_EQ(s.serverBaseUrl, u"https://entorno.example:8443"_s);       // environment
    EXPECT_EQ(s.smtpHost, u"smtp.dado"_s);                                // --config file
    EXPECT_EQ(s.smtpPort, u"2525"_s);                                     // user's file
    EXPECT_EQ(s.smtpAccount, u"becas@orvante.example, oficina"_s);
    EXPECT_EQ(s.workFolder, home.filePath(u"trabajo"_s) + u'/');
    EXPECT_EQ(s.caFile, u"/etc/velunda/usuario.pem"_s);                  // user's file

    qunsetenv("VELUNDA_SERVER_BASE_URL");
    qputenv("VELUNDA_CA_FILE", "/tmp/oficina.pem");
    loadSettings({u"velunda"_s, u"--config="_s + given});
    EXPECT_EQ(settings().serverBaseUrl, u"http://dado.example"_s);       // trailing "/" dropped
    EXPECT_EQ(settings().caFile, u"/tmp/oficina.pem"_s);                  // environment
}

TEST_F(SettingsSources, AConfigFileThatCannotBeReadIsAnErrorNamingIt)
{
    const QString missing = home.filePath(u"falta.ini"_s);
    const QString folder = home.path();
    // A missing file and a folder must both fail. section('=', -1) keeps the part after the last
    // '=', so the expected name is the bare path in both forms.
    for (const QStringList& args : {QStringList{u"velunda"_s, u"--config"_s, missing},
                                    QStringList{u"velunda"_s, u"--config="_s + folder}}) {
        try {
            loadSettings(args);
            ADD_FAILURE() << "no error for " << args.join(u' ').toStdString();
        } catch (const SettingsError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(args.last().section(u'=', -1).toStdString()), std::string::npos) << text;
            EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        }
    }
    // --config with no value after it is an error as well.
    EXPECT_THROW(loadSettings({u"velunda"_s, u"--config"_s}), SettingsError);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The QCoreApplication is built after InitGoogleTest has taken its own flags out of argv. It
    // must exist before the tests run, since the defaults test reads applicationDirPath.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
