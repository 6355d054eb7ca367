#include <gtest/gtest.h>

#include "server/RateLimiter.h"

namespace server {
namespace {

TEST(RateLimiter, ABurstThenOneTokenPerShareOfTheMinute) {
    RateLimiter limiter(6);  // six at once, then one every 10 s
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(limiter.Allow("a", 0));
    EXPECT_FALSE(limiter.Allow("a", 0));
    EXPECT_EQ(limiter.RetryAfterSeconds("a", 0), 10);
    EXPECT_TRUE(limiter.Allow("b", 0)) << "keys are independent";
    EXPECT_FALSE(limiter.Allow("a", 9999));
    EXPECT_TRUE(limiter.Allow("a", 10000));
    EXPECT_FALSE(limiter.Allow("a", 10000));
    // A long pause refills to the burst and no further.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(limiter.Allow("a", 3600000));
    EXPECT_FALSE(limiter.Allow("a", 3600000));
    // A clock stepping back neither drains nor mints.
    EXPECT_FALSE(limiter.Allow("a", 0));
}

TEST(RateLimiter, ZeroMeansNoLimit) {
    RateLimiter limiter(0);
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(limiter.Allow("a", 0));
}

TEST(RateLimiter, ManyKeysStayBounded) {
    RateLimiter limiter(2, 100);
    for (int i = 0; i < 10000; ++i) limiter.Allow("key" + std::to_string(i), i);
    EXPECT_LE(limiter.KeyCount(), 100u);
    // A key still in debt survives the pruning of refilled ones.
    RateLimiter small(2, 3);  // one token back every 30 s
    for (int i = 0; i < 2; ++i) small.Allow("idle" + std::to_string(i), 0);
    small.Allow("busy", 29000);
    small.Allow("busy", 29000);
    small.Allow("late", 30000);  // full table: the idle keys have refilled and go
    EXPECT_EQ(small.KeyCount(), 2u);
    EXPECT_FALSE(small.Allow("busy", 30001)) << "pruning must not hand the flooder a fresh bucket";
}

}  // namespace
}  // namespace server
