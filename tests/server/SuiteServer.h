// A test suite whose tests share one service, started before the suite's first
// test and stopped after its last: for tests that only read, or whose writes
// no other test of the suite looks at.
#pragma once

#include "HttpClient.h"
#include "ServerFixture.h"

#include <gtest/gtest.h>

namespace servertest {

class SuiteServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new ServerFixture(); }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    static Response call(const std::string& path, const Fields& fields = {})
    {
        return post(server_->baseUrl() + path, fields);
    }
    static inline ServerFixture* server_ = nullptr;
};

} // namespace servertest
