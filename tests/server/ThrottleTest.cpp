// The login throttle on its own clock: refusals after five failures, doubling to an hour,
// cleared by a success, one count per name.
#include "LoginThrottle.h"

#include <gtest/gtest.h>

using server::LoginThrottle;

namespace {

// Fails the name at time t until it is refused; returns the refusal's length.
std::int64_t refusalAfterFailing(LoginThrottle& throttle, const std::string& name, std::int64_t t)
{
    while (!throttle.refused(name, t))
        throttle.failed(name, t);
    std::int64_t until = t;
    while (throttle.refused(name, until))
        ++until;
    return until - t;
}

TEST(LoginThrottle, FiveFailuresThenAMinuteDoublingToAnHour)
{
    LoginThrottle throttle;
    for (int i = 0; i < 4; ++i)
        throttle.failed("ana", 0);
    EXPECT_FALSE(throttle.refused("ana", 0));
    throttle.failed("ana", 5);
    EXPECT_TRUE(throttle.refused("ana", 5));
    EXPECT_TRUE(throttle.refused("ana", 64));
    EXPECT_FALSE(throttle.refused("ana", 65));
    EXPECT_FALSE(throttle.refused("luis", 5)); // another name keeps its own count

    std::int64_t t = 65;
    for (std::int64_t expected : {120, 240, 480, 960, 1920, 3600, 3600}) {
        const std::int64_t wait = refusalAfterFailing(throttle, "ana", t);
        EXPECT_EQ(wait, expected) << "at " << t;
        t += wait;
    }
}

TEST(LoginThrottle, ASuccessClearsTheName)
{
    LoginThrottle throttle;
    for (int i = 0; i < 5; ++i)
        throttle.failed("ana", 0);
    ASSERT_TRUE(throttle.refused("ana", 0));
    throttle.succeeded("ana");
    EXPECT_FALSE(throttle.refused("ana", 0));
    for (int i = 0; i < 4; ++i)
        throttle.failed("ana", 1);
    EXPECT_FALSE(throttle.refused("ana", 1)); // counting starts over
    EXPECT_EQ(refusalAfterFailing(throttle, "ana", 2), LoginThrottle::kFirstWaitSeconds);
}

} // namespace
