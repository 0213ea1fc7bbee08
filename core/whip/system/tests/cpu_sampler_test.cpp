#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "whip/system/cpu_sampler.h"

namespace tandra::whip {
namespace {

// Readings handed out in order; a missing one is a failed read.
SystemTimesReader readings(std::deque<std::optional<SystemTimes>> list) {
    auto shared = std::make_shared<std::deque<std::optional<SystemTimes>>>(std::move(list));
    return [shared]() -> std::optional<SystemTimes> {
        if (shared->empty())
            return std::nullopt;
        auto next = shared->front();
        shared->pop_front();
        return next;
    };
}

CpuSampler sampler_of(std::deque<std::optional<SystemTimes>> list,
                      std::chrono::milliseconds* slept = nullptr) {
    return CpuSampler{readings(std::move(list)), [slept](std::chrono::milliseconds d) {
                          if (slept)
                              *slept += d;
                      }};
}

TEST(CpuSampler, FailingReadsGiveForty) {
    CpuSampler none = sampler_of({std::nullopt, std::nullopt});
    EXPECT_EQ(sample_cpu_usage(none), 40.0F);
    CpuSampler second_fails = sampler_of({SystemTimes{10, 20, 5}, std::nullopt});
    EXPECT_EQ(sample_cpu_usage(second_fails), 40.0F);
    CpuSampler first_fails = sampler_of({std::nullopt, SystemTimes{10, 20, 5}});
    EXPECT_EQ(sample_cpu_usage(first_fails), 40.0F);  // no earlier reading to compare with
}

TEST(CpuSampler, IdleWindowIsZeroAndBusyWindowIsHundred) {
    std::chrono::milliseconds slept{0};
    // Only idle time passes (the kernel time carries it).
    CpuSampler idle = sampler_of({SystemTimes{100, 200, 50}, SystemTimes{600, 700, 50}}, &slept);
    EXPECT_EQ(sample_cpu_usage(idle), 0.0F);
    EXPECT_EQ(slept, std::chrono::milliseconds(120));
    CpuSampler busy = sampler_of({SystemTimes{100, 200, 50}, SystemTimes{100, 400, 350}});
    EXPECT_EQ(sample_cpu_usage(busy), 100.0F);
    CpuSampler half = sampler_of({SystemTimes{0, 0, 0}, SystemTimes{50, 80, 20}});
    EXPECT_FLOAT_EQ(sample_cpu_usage(half), 50.0F);
}

TEST(CpuSampler, TimesThatRunBackwardsOrStandStillGiveForty) {
    CpuSampler backwards = sampler_of({SystemTimes{100, 200, 50}, SystemTimes{90, 300, 50}});
    EXPECT_EQ(sample_cpu_usage(backwards), 40.0F);
    CpuSampler still = sampler_of({SystemTimes{100, 200, 50}, SystemTimes{100, 200, 50}});
    EXPECT_EQ(sample_cpu_usage(still), 40.0F);
}

TEST(CpuSampler, UsageSinceAFreshRecordFillsItThenMeasures) {
    CpuReading record;
    auto read = readings({SystemTimes{0, 0, 0}, SystemTimes{25, 80, 20}, std::nullopt});
    EXPECT_EQ(cpu_usage_since(record, read), std::nullopt);
    EXPECT_TRUE(record.valid);
    EXPECT_FLOAT_EQ(cpu_usage_since(record, read).value(), 75.0F);
    const CpuReading before = record;
    EXPECT_EQ(cpu_usage_since(record, read), std::nullopt);  // a failed read leaves the record
    EXPECT_EQ(record.total, before.total);
    EXPECT_EQ(record.idle, before.idle);
}

TEST(CpuSampler, TheSystemsOwnTimesGiveALoadInRange) {
    ASSERT_TRUE(read_system_times().has_value());
    const float load = sample_cpu_usage();
    EXPECT_GE(load, 0.0F);
    EXPECT_LE(load, 100.0F);
}

TEST(CpuSampler, ConcurrentCallersTakeTurns) {
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    CpuSampler s;
    s.read = [] { return std::optional<SystemTimes>(SystemTimes{1, 2, 3}); };
    s.sleep = [&](std::chrono::milliseconds) {
        const int now = ++inside;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::yield();
        --inside;
    };
    std::thread a([&] { sample_cpu_usage(s); });
    std::thread b([&] { sample_cpu_usage(s); });
    a.join();
    b.join();
    EXPECT_EQ(most.load(), 1);
}

}  // namespace
}  // namespace tandra::whip
