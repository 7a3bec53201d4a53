// The general error handler: the text it shows, what its buttons do, and the quiet end
// of a SilentAbort.
#include "backend/TransportError.h"
#include "support/ScriptedDialogs.h"
#include "ui/Application.h"
#include "ui/SilentAbort.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The fixed ending generalErrorText puts after every failure text; each expected dialog text is
// the failure, a full stop when one is added, then this tail.
const QString tail = u"\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program."_s;

// Runs f inside an event handler of the running event loop, then lets the loop finish.
template <class F>
void runInHandler(F f)
{
    // The zero-delay timer makes f run inside the application's event dispatch, where a throw
    // reaches the general handler. The 20 ms timer ends the local loop either way, so the test
    // goes on even after f throws.
    QEventLoop loop;
    QTimer::singleShot(0, qApp, f);
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// A full stop is added only when the last character is a letter or digit ("404", "conección"). A
// text ending in "!", ".", a space, or an empty text gets just the tail.
TEST(GeneralErrorText, AddsAFullStopOnlyAfterALetterOrDigit)
{
    const std::pair<QString, QString> cases[] = {
        {u"Couldn't connect to server"_s, u"Couldn't connect to server."_s},
        {u"Unexpected response status code: 404"_s, u"Unexpected response status code: 404."_s},
        {u"Error de conección"_s, u"Error de conección."_s},
        {u"El archivo ya esta abierto!!!!"_s, u"El archivo ya esta abierto!!!!"_s},
        {u"Fin."_s, u"Fin."_s},
        {u"texto con espacio "_s, u"texto con espacio "_s},
        {QString(), QString()},
    };
    for (const auto& [failure, shown] : cases)
        EXPECT_EQ(generalErrorText(failure), shown + tail) << failure.toStdString();
}

TEST(GeneralErrorHandler, ShowsWhatAHandlerThrowsAndGoesOn)
{
    ScriptedDialogs d;
    bool aborted = false;
    // The abort action stands in for killing the program, so answering Abort only sets a flag the
    // test can read.
    Application::setAbortAction([&] { aborted = true; });

    bool after = false;
    runInHandler([] { throw TransportError("Failed to connect to 127.0.0.1 port 1"); });
    runInHandler([] { throw std::runtime_error("JSON parse error"); });
    runInHandler([&] { after = true; });

    // Each of the two throws, of different types, shows one error box with its text plus the tail.
    // The third handler still ran, so the loop goes on after an error.
    EXPECT_EQ(d.errors(), (QStringList{u"Failed to connect to 127.0.0.1 port 1."_s + tail,
                                       u"JSON parse error."_s + tail}));
    EXPECT_TRUE(after);
    EXPECT_FALSE(aborted);

    // The next error box is answered false, which the handler takes as Abort, and so it runs the
    // abort action set above.
    d.errorBoxAnswers.push_back(false);
    runInHandler([] { throw std::runtime_error("boom"); });
    EXPECT_TRUE(aborted);
}

TEST(GeneralErrorHandler, SilentAbortShowsNothing)
{
    ScriptedDialogs d;
    bool rest = false;
    runInHandler([&] {
        // SilentAbort stops the handler at the throw, so rest stays false, and no dialog of any
        // kind is logged.
        throw SilentAbort();
        rest = true;
    });
    EXPECT_FALSE(rest);
    EXPECT_TRUE(d.log.empty());
}
