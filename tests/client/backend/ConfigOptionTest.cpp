// The program started with a settings file it cannot read ends at once with one line on
// standard error and exit status 2, instead of dying on an uncaught exception.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ConfigOption, AnUnreadableSettingsFileEndsTheProgramWithStatus2AndOneLine)
{
    QTemporaryDir home;
    QTemporaryDir runtime;   // created with mode 0700, as Qt requires
    const QStringList cases[] = {
        {u"--config"_s, u"/nonexistent"_s},
        {u"--config="_s + home.path()},      // a folder, not a file
        {u"--config"_s},                      // no path at all
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_CONFIG_HOME"_s, home.path());
        // As in a desktop session; without it Qt itself warns on standard error.
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELUNDA_PATH), args);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 2);
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.endsWith('\n')) << err.toStdString();
        EXPECT_TRUE(err.startsWith("velunda: ")) << err.toStdString();
        if (args.size() == 2)
            EXPECT_TRUE(err.contains(args[1].toUtf8())) << err.toStdString();
        else
            EXPECT_TRUE(err.contains(args[0].section(u'=', 1).toUtf8())) << err.toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    }
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
