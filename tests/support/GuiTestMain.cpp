#include "backend/Transport.h"
#include "ui/Application.h"
#include "ui/WindowRegistry.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with an empty cookie jar: a session of one test never rides along with
// the requests of the next one (every loopback server shares the host 127.0.0.1).
class FreshCookies : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { forgetCookies(); }
};

} // namespace

// The main() of GUI tests: GoogleTest on top of the program's own application object, so
// that what an event handler throws reaches the general error handler as in the program.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Application app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshCookies);
    const int rc = RUN_ALL_TESTS();
    // The windows go before the application object does.
    windowRegistry().clear();
    return rc;
}
