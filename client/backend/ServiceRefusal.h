#pragma once

// What the program does when the service refuses a request: HTTP 401 (no live session: it
// ended or expired) or HTTP 403 (the user's profiles do not allow the request). The back end
// knows no windows: the layer above installs one handler at start. Its functions tell the
// user and end the user action (they throw); they never send a request.
//
//   ServiceRefusals refusals;  setServiceRefusalHandler(&refusals);   // app/, once at start
//
// Without a handler (tools, most tests) a refused request fails with ServiceRefused.
class ServiceRefusalHandler {
public:
    virtual ~ServiceRefusalHandler() = default;
    virtual void sessionEnded() = 0;  // 401
    virtual void notPermitted() = 0;  // 403
};

// The installed handler, or nullptr. setServiceRefusalHandler does not take ownership;
// pass nullptr before the handler is destroyed.
void setServiceRefusalHandler(ServiceRefusalHandler* handler);
ServiceRefusalHandler* serviceRefusalHandler();
