#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "render/sources/plugin_frames/frame_notice.h"
#include "render/sources/plugin_frames/performance_counter.h"
#include "render/sources/plugin_frames/render_request.h"

namespace tandra::render::plugin_frames {
namespace {

TEST(PluginRenderRequest, CounterTicksBecomeNanosecondsWithAFrequencyOfAtLeastOne) {
    struct Case {
        uint64_t counter;
        uint64_t frequency;
        uint64_t ns;
    };
    const Case cases[] = {
        {5, 0, 5'000'000'000},  // no frequency: taken as 1 Hz
        {5, 1, 5'000'000'000},
        {3, 3, 1'000'000'000},
        {10'000'000, 10'000'000, 1'000'000'000},
        {123'456'789, 1'000'000'000, 123'456'789},
        // counter x 10^9 passes 64 bits, the quotient doesn't
        {UINT64_MAX / 2, 10'000'000'000'000'000'000u, UINT64_MAX / 2 / 10'000'000'000},
        {UINT64_MAX, 1, UINT64_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(counter_nanoseconds(c.counter, c.frequency), c.ns)
            << c.counter << " / " << c.frequency;
    }
    const uint64_t a = performance_counter_ns();
    const uint64_t b = performance_counter_ns();
    EXPECT_LE(a, b);
}

TEST(PluginRenderRequest, TheDeadlineIsOneFramePeriodAndDtIsCappedAtAQuarterSecond) {
    struct Case {
        std::optional<uint64_t> last;
        uint64_t now;
        double rate;
        uint64_t deadline;
        double dt;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {std::nullopt, 1'000, 50, 1'000 + 20'000'000, 0.02},  // before the first: 1 / rate
        {std::nullopt, 1'000, 2, 1'000 + 500'000'000, 0.25},
        {std::nullopt, 1'000, 0, 1'000 + 1'000'000'000, 0.25},  // a period of at least 1 s
        {std::nullopt, 1'000, nan, 1'000 + 1'000'000'000, 0.25},
        {10'000'000, 43'000'000, 30, 43'000'000 + 33'333'333, 0.033},
        {0, 900'000'000, 60, 900'000'000 + 16'666'666, 0.25},
        {5'000, 1'000, 60, 1'000 + 16'666'666, 0.0},  // a clock that went back
    };
    for (const Case& c : cases) {
        const RenderRequest request = make_render_request(7, 2, c.now, c.last, c.rate);
        EXPECT_EQ(request.id, 7u);
        EXPECT_EQ(request.slot, 2);
        EXPECT_EQ(request.now_ns, c.now);
        EXPECT_EQ(request.deadline_ns, c.deadline) << c.rate;
        EXPECT_NEAR(request.dt, c.dt, 1e-9) << c.rate;
    }
}

TEST(PluginRenderRequest, DeliveryLatencyIsKnownOnlyForAFinishTimeInThePast) {
    struct Case {
        uint64_t finished;
        uint64_t now;
        FrameLatency latency;
    };
    const Case cases[] = {
        {0, 5'000, {0, 1'000'000'000}},
        {6'000, 5'000, {0, 1'000'000'000}},
        {5'000, 5'000, {0, 0}},
        {1'000, 3'500'001'000, {3, 500'000'000}},
    };
    for (const Case& c : cases) {
        FrameNotice notice;
        notice.finished_ns = c.finished;
        EXPECT_EQ(delivery_latency(notice, c.now), c.latency) << c.finished;
    }
}

}  // namespace
}  // namespace tandra::render::plugin_frames
