#pragma once

#include "backend/ServiceRefusal.h"

#include <QString>

// The windows' answer to a request the service refuses:
// - 401, the session ended: the message below, the secondary windows closed, back to the
//   login page (the session is over, so nothing is sent to end it);
// - 403, not allowed for this user: the message below, nothing else.
// Both then end the user action quietly (SilentAbort): no general error dialog, no retry.
class ServiceRefusals : public ServiceRefusalHandler {
public:
    static const QString sessionEndedText;
    static const QString notPermittedText;

    void sessionEnded() override;
    void notPermitted() override;
};
