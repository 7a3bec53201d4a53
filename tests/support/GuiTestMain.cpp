#include "ui/Application.h"
#include "ui/WindowRegistry.h"

#include <gtest/gtest.h>

// The main() of GUI tests: GoogleTest on top of the program's own application object, so
// that what an event handler throws reaches the general error handler as in the program.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Application app(argc, argv);
    const int rc = RUN_ALL_TESTS();
    // The windows go before the application object does.
    windowRegistry().clear();
    return rc;
}
