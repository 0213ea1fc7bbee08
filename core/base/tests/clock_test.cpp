#include "base/clock.h"
#include "base/shared_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace tandra {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::sys_days;
using namespace std::chrono_literals;

TEST(UnixMs, RoundsDownAndReadsInstantsBefore1970AsZero) {
    using Instant = std::chrono::system_clock::time_point;
    const struct {
        Instant instant;
        int64_t expected;
    } cases[] = {
        {Instant{}, 0},
        {Instant{nanoseconds(999'999)}, 0},
        {Instant{nanoseconds(1'999'999)}, 1},
        {Instant{nanoseconds(-1)}, 0},
        {Instant{-milliseconds(1)}, 0},
        {sys_days{std::chrono::year{1969} / 12 / 31}, 0},
        {sys_days{std::chrono::year{2024} / 2 / 29} + 1ms, 1'709'164'800'001},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unix_ms_from(c.instant), c.expected) << c.instant.time_since_epoch().count();
    }
}

TEST(SystemClock, ReadsTheSystemWallClockAndAMonotonicClock) {
    const Clock& clock = system_clock();
    EXPECT_EQ(&clock, &system_clock());

    const int64_t before = unix_ms_from(std::chrono::system_clock::now());
    const int64_t reading = clock.unix_ms();
    const int64_t after = unix_ms_from(std::chrono::system_clock::now());
    EXPECT_LE(before, reading);
    EXPECT_LE(reading, after);
    EXPECT_GT(reading, 1'600'000'000'000);  // a 2020s clock, not seconds or microseconds

    nanoseconds last = clock.monotonic_ns();
    for (int i = 0; i < 1000; ++i) {
        const nanoseconds now = clock.monotonic_ns();
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST(ClockOrSystem, KeepsAGivenClockAndFallsBackToTheSystemsWithoutOwningIt) {
    auto manual = std::make_shared<ManualClock>(5'000, nanoseconds(7));
    const std::shared_ptr<const Clock> kept = clock_or_system(manual);
    EXPECT_EQ(kept.get(), manual.get());
    EXPECT_EQ(kept->unix_ms(), 5'000);

    std::shared_ptr<const Clock> fallback = clock_or_system(nullptr);
    ASSERT_EQ(fallback.get(), &system_clock());
    fallback.reset();  // dropping it must leave the process's clock alone
    EXPECT_GT(system_clock().unix_ms(), 1'600'000'000'000);
}

TEST(ManualClock, StandsStillUntilSetOrAdvanced) {
    ManualClock clock(1'700'000'000'000, 5s);
    EXPECT_EQ(clock.unix_ms(), 1'700'000'000'000);
    EXPECT_EQ(clock.monotonic_ns(), 5s);

    // Steps below a millisecond add up on the wall clock too.
    for (int i = 0; i < 4; ++i)
        clock.advance(250us);
    EXPECT_EQ(clock.unix_ms(), 1'700'000'000'001);
    EXPECT_EQ(clock.monotonic_ns(), 5s + 1ms);

    // Setting the wall clock leaves the monotonic clock alone.
    clock.set_unix_ms(42);
    EXPECT_EQ(clock.unix_ms(), 42);
    EXPECT_EQ(clock.monotonic_ns(), 5s + 1ms);
    clock.set_monotonic_ns(3ns);
    EXPECT_EQ(clock.monotonic_ns(), 3ns);
    EXPECT_EQ(clock.unix_ms(), 42);
}

TEST(ManualClock, ABefore1970SettingReadsAsZeroUntilTimePassesEpoch) {
    ManualClock clock(-10);
    EXPECT_EQ(clock.unix_ms(), 0);
    clock.advance(9ms);
    EXPECT_EQ(clock.unix_ms(), 0);
    clock.advance(4ms);  // now 3 ms after the epoch
    EXPECT_EQ(clock.unix_ms(), 3);
}

TEST(ManualClock, AdvancesFromManyThreadsLoseNoStep) {
    ManualClock clock;
    constexpr int threads = 4;
    constexpr int steps = 10'000;
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&clock] {
                for (int i = 0; i < steps; ++i)
                    clock.advance(1us);
            });
        }
    }
    EXPECT_EQ(clock.monotonic_ns(), std::chrono::microseconds(threads * steps));
    EXPECT_EQ(clock.unix_ms(), threads * steps / 1000);
}

}  // namespace
}  // namespace tandra
