// A test suite whose tests share one service, started before the suite's first
// test and stopped after its last: for tests that only read, or whose writes
// no other test of the suite looks at. Requests run in the sessions of the test data set's
// users (SeededSessions).
#pragma once

#include "HttpClient.h"
#include "SeededSessions.h"
#include "ServerFixture.h"

#include <gtest/gtest.h>

namespace servertest {

class SuiteServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server_ = new ServerFixture();
        sessions_ = new SeededSessions(server_->baseUrl(), server_->password());
    }
    static void TearDownTestSuite()
    {
        delete sessions_;
        sessions_ = nullptr;
        delete server_;
        server_ = nullptr;
    }
    // The request in the session the client would send it in (SeededSessions::forRequest).
    static Response call(const std::string& path, const Fields& fields = {})
    {
        return sessions_->post(path, fields);
    }
    static inline ServerFixture* server_ = nullptr;
    static inline SeededSessions* sessions_ = nullptr;
};

} // namespace servertest
