// The four ways a handler meets a failed call.
#include "ui/FailureWays.h"
#include "backend/TransportError.h"
#include "support/ScriptedDialogs.h"
#include "ui/SilentAbort.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Always throws, so its QByteArray return is never reached; it is passed as the failing callback
// to each way.
QByteArray failingRequest()
{
    throw TransportError("Failed to connect to 127.0.0.1 port 9: Connection refused");
}

} // namespace

TEST(FailureWays, EachShowsItsTextOnlyOnFailure)
{
    ScriptedDialogs d;

    // On success answerOrEmpty returns the callback's answer unchanged and shows nothing.
    EXPECT_EQ(answerOrEmpty(u"Existe un error de conección"_s, [] { return QByteArray("positivo"); }),
              "positivo");
    // On a TransportError it shows the fixed text it was given and returns an empty QByteArray.
    EXPECT_EQ(answerOrEmpty(u"Existe un error de conección"_s, failingRequest), QByteArray());

    // showingOwnText returns true on success; on failure it shows the error's own text (the second
    // message expected below) and returns false.
    EXPECT_TRUE(showingOwnText([] {}));
    EXPECT_FALSE(showingOwnText([] { failingRequest(); }));

    bool rest = false;
    // underFixedMessage shows its given text in place of the error's, and the failure does not
    // escape it. The callback stops at the throw, so rest stays false.
    underFixedMessage(u"El servidor apache no esta activo!!!"_s, [&] {
        failingRequest();
        rest = true;
    });
    EXPECT_FALSE(rest);

    // Messages appear in call order, one per failure; the successful calls add none.
    EXPECT_EQ(d.messages(), (QStringList{u"Existe un error de conección"_s,
                                         u"Failed to connect to 127.0.0.1 port 9: Connection refused"_s,
                                         u"El servidor apache no esta activo!!!"_s}));
}

TEST(FailureWays, TheGeneralHandlerWayAndSilentAbortPassThrough)
{
    ScriptedDialogs d;
    // toGeneralHandler lets the failure escape, to be met by the application's general handler.
    EXPECT_THROW(toGeneralHandler(failingRequest), TransportError);
    // Every way lets a SilentAbort pass through and shows nothing for it, as the empty log checks.
    EXPECT_THROW(answerOrEmpty(u"x"_s, []() -> QByteArray { throw SilentAbort(); }), SilentAbort);
    EXPECT_THROW(showingOwnText([] { throw SilentAbort(); }), SilentAbort);
    EXPECT_THROW(underFixedMessage(u"x"_s, [] { throw SilentAbort(); }), SilentAbort);
    EXPECT_TRUE(d.log.empty());
}

TEST(RefusalRule, OnlyExactlyNegativoIsARefusalAndShowsTheOneText)
{
    struct Case {
        QByteArray answer;
        bool refusal;
    };
    // refused compares the whole answer with "negativo": a trailing newline, a leading space,
    // another case, or the word inside JSON is not a refusal.
    const Case cases[] = {
        {"negativo", true},
        {"negativo\n", false},
        {" negativo", false},
        {"Negativo", false},
        {"NEGATIVO", false},
        {"", false},
        {"positivo", false},
        {"[{\"a\":\"negativo\"}]", false},
        {"<b>Fatal error</b>", false},
    };
    for (const Case& c : cases) {
        // A fresh ScriptedDialogs for each case keeps one case's messages out of the next.
        ScriptedDialogs d;
        EXPECT_EQ(refused(c.answer), c.refusal) << c.answer.toStdString();
        EXPECT_EQ(d.messages(), c.refusal ? QStringList{u"La operación fue rechazada por el servidor!!!"_s}
                                          : QStringList{})
            << c.answer.toStdString();
        // A refusal shows refusedText exactly once; any other answer shows nothing.
        EXPECT_EQ(d.log.size(), c.refusal ? 1u : 0u);
    }
    EXPECT_EQ(refusedText, u"La operación fue rechazada por el servidor!!!"_s);
}
