#pragma once

#include "ServerFixture.h"

#include <QString>
#include <QtGlobal>

// Logs in through the client's own transport (settings().serverBaseUrl), as the login page
// does: the service's session cookie lands in the process's cookie jar, so the requests a
// test then makes run in that user's session. The login state takes the user's name, id
// and profiles from the answer. Returns the user's id; a refused login is a test failure
// (and 0).
qint32 signIn(const QString& username, const QString& password = QString::fromLatin1(ServerFixture::seedPassword()));
