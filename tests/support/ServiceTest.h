#pragma once

#include "ServerFixture.h"
#include "backend/Settings.h"
#include "support/ScriptedDialogs.h"
#include "support/SignIn.h"
#include "support/Widgets.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Points the program's settings at the service and, when a user is named, signs that user in
// (the session cookie then goes with every later request). Returns the user's id, 0 for none.
inline qint32 useService(const ServerFixture& server, const QString& user = {})
{
    settings().serverBaseUrl = QString::fromStdString(server.baseUrl());
    return user.isEmpty() ? 0 : signIn(user);
}

// A client test against a private service: the service started over a data set (the "test"
// one unless said otherwise), fresh windows, the settings pointed at the service and the
// named user signed in. Taken down in reverse: the windows go before the service does.
class ServiceSession {
public:
    explicit ServiceSession(const QString& user = {}, const std::string& seed = "test",
                            const std::vector<std::string>& extraArgs = {})
        : server(seed, extraArgs)
        , userId(useService(server, user))
    {
    }

    ServerFixture server;
    FreshWindows windows;
    const qint32 userId; // the signed-in user's id; 0 when no user was named
};

// The same as the base of a test fixture, with scripted dialogs:
//
//   class PayrollPage : public ServiceTest {
//   protected:
//       PayrollPage() : ServiceTest(u"responsable"_s) {}
//   };
class ServiceTest : public ::testing::Test, public ServiceSession {
protected:
    explicit ServiceTest(const QString& user = {}, const std::string& seed = "test",
                         const std::vector<std::string>& extraArgs = {})
        : ServiceSession(user, seed, extraArgs)
    {
    }

    ScriptedDialogs dialogs;
};
