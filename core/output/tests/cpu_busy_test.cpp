#include "output/cpu_busy.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace tandra::output {
namespace {

TEST(ProcStat, TheFirstLineGivesIdleAndTotalTimes) {
    const struct {
        const char* text;
        std::optional<CpuTimes> times;
    } cases[] = {
        // user nice system idle iowait irq softirq steal guest guest_nice; I/O wait is idle
        {"cpu  100 20 30 800 50 5 5 10 7 3\ncpu0 1 2 3 4 5 6 7 8 0 0\n", CpuTimes{850, 1020}},
        {"cpu 10 0 10 80\n", CpuTimes{80, 100}},
        {"cpu  1 2 3\n", std::nullopt},  // no idle time
        {"cpu0 1 2 3 4 5 6 7 8\n", std::nullopt},
        {"intr 1 2 3 4\n", std::nullopt},
        {"cpu  1 2 x 4 5\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(cpu_times_from_proc_stat(test.text), test.times) << test.text;
    }
}

// Hands out the given readings in turn and records the waits asked for.
struct ScriptedSampler {
    std::deque<std::optional<CpuTimes>> readings;
    std::vector<std::chrono::milliseconds> waits;

    CpuSampler sampler() {
        return {[this]() -> std::optional<CpuTimes> {
                    std::optional<CpuTimes> next = readings.front();
                    readings.pop_front();
                    return next;
                },
                [this](std::chrono::milliseconds gap) { waits.push_back(gap); }};
    }
};

TEST(CpuBusy, IsTheBusyShareBetweenTwoReadingsApart) {
    const struct {
        std::optional<CpuTimes> first, second;
        float percent;
    } cases[] = {
        {CpuTimes{3000, 4000}, CpuTimes{3050, 4100}, 50.0f},
        {CpuTimes{0, 0}, CpuTimes{0, 100}, 100.0f},        // no idle time in the window
        {CpuTimes{500, 1000}, CpuTimes{800, 1300}, 0.0f},  // all of it idle
        {CpuTimes{0, 0}, CpuTimes{1, 3}, 200.0f / 3.0f},
        {CpuTimes{0, 0}, CpuTimes{5, 3}, 0.0f},  // more idle than time: raised to 0
        // unreadable, still, or running backwards: the middling guess
        {std::nullopt, CpuTimes{1, 1}, unknown_busy_percent},
        {CpuTimes{1, 1}, std::nullopt, unknown_busy_percent},
        {CpuTimes{10, 100}, CpuTimes{10, 100}, unknown_busy_percent},
        {CpuTimes{10, 100}, CpuTimes{5, 200}, unknown_busy_percent},
        {CpuTimes{10, 100}, CpuTimes{20, 50}, unknown_busy_percent},
    };
    for (const auto& test : cases) {
        ScriptedSampler script{{test.first, test.second}, {}};
        EXPECT_FLOAT_EQ(cpu_busy_percent(script.sampler()), test.percent);
        if (test.first) {
            EXPECT_EQ(script.waits, std::vector<std::chrono::milliseconds>{cpu_sample_gap});
        } else {
            EXPECT_TRUE(script.waits.empty()) << "no wait after a failed first reading";
        }
    }
}

TEST(CpuBusy, ReadsThisMachinesProcessorTimes) {
    CpuSampler system = system_cpu_sampler();
    const std::optional<CpuTimes> times = system.read();
    ASSERT_TRUE(times.has_value());
    EXPECT_GT(times->total, 0u);
    EXPECT_LE(times->idle, times->total);
}

}  // namespace
}  // namespace tandra::output
