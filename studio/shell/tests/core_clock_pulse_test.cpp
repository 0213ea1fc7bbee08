// The hang watch on the core's program clock: a real renderer's clock shows as running and
// ticking through the C interface and lets go when it ends, and the watchdog's rounds over the
// core's record (an injected time, no waits) take a clock that stops ticking as stalled only
// while it runs and isn't making its renderer again.

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

#include "diagnostics/hang_watch.h"
#include "ffi/tandra_core.h"
#include "shell/core_clock_pulse.h"
#include "testing/qt_eventually.h"

namespace tandra::hangwatch {
namespace {

using testing_support::eventually;

TEST(CoreClockPulse, ARenderersClockShowsRunningAndTickingUntilItIsFreed) {
    const ClockPulse idle = clockPulseFromCore();
    EXPECT_FALSE(idle.running);
    EXPECT_EQ(idle.threadId, 0u);
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    ClockPulse first;
    ASSERT_TRUE(eventually([&] {
        first = clockPulseFromCore();
        return first.running;
    })) << "the program clock never ran";
    EXPECT_NE(first.threadId, 0u);
    EXPECT_FALSE(first.onAir);
    EXPECT_TRUE(eventually([&] { return clockPulseFromCore().ticks > first.ticks; }))
        << "the running clock never ticked";
    core_renderer_free(renderer);
    const ClockPulse ended = clockPulseFromCore();
    EXPECT_FALSE(ended.running);
    EXPECT_EQ(ended.threadId, 0u);
    EXPECT_FALSE(ended.onAir);
}

// The rounds of a watchdog every 500 ms over the same record, with a window that keeps beating.
QStringList roundsOver(const TandraClockPulse& record, std::int64_t untilMs) {
    HangDetector detector(20000, 20000);
    QStringList lines;
    const ClockPulse pulse = clockPulseFrom(record);
    for (std::int64_t now = 1000; now <= untilMs; now += 500) {
        for (const HangEvent& event : detector.round(now, now, pulse)) {
            lines << eventLine(event, pulse, detector.uiStuck());
        }
    }
    return lines;
}

TEST(CoreClockPulse, TheWatchTakesAClockThatStopsTickingAsStalledOnlyWhileItRunsAndIsntRebuilding) {
    struct Case {
        const char* what;
        TandraClockPulse record;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {"running, not ticking",
         {41, 7001, 1, 0, 0, 0},
         {"hang: !!! the program clock hasn't ticked for 20.0 s (it isn't rebuilding the "
          "renderer); the window still responds"}},
        {"running on air",
         {41, 7001, 1, 0, 1, 0},
         {"hang: !!! the program clock hasn't ticked for 20.0 s (it isn't rebuilding the "
          "renderer); the window still responds; on air (nothing is stopped)"}},
        {"making its renderer again", {41, 7001, 1, 2, 0, 0}, {}},
        {"no clock runs", {41, 0, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundsOver(c.record, 21000), c.lines) << c.what;
        // One line for the whole stall, however long it lasts.
        EXPECT_EQ(roundsOver(c.record, 60000), c.lines) << c.what;
    }
}

TEST(CoreClockPulse, AStalledClockThatTicksAgainIsSaidToResume) {
    HangDetector detector(20000, 20000);
    TandraClockPulse record{41, 7001, 1, 0, 0, 0};
    QStringList lines;
    for (std::int64_t now = 1000; now <= 26000; now += 500) {
        if (now == 26000) {
            ++record.ticks;
        }
        const ClockPulse pulse = clockPulseFrom(record);
        for (const HangEvent& event : detector.round(now, now, pulse)) {
            lines << eventLine(event, pulse, detector.uiStuck());
        }
    }
    EXPECT_EQ(lines, QStringList({"hang: !!! the program clock hasn't ticked for 20.0 s (it isn't "
                                  "rebuilding the renderer); the window still responds",
                                  "hang: the program clock is ticking again, after 25.0 s"}));
}

}  // namespace
}  // namespace tandra::hangwatch
