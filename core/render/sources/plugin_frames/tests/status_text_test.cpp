#include <gtest/gtest.h>

#include <string>

#include "render/sources/plugin_frames/placeholder.h"
#include "render/sources/plugin_frames/status_text.h"

namespace tandra::render::plugin_frames {
namespace {

TEST(PluginStatusText, EachInstanceStateHasItsText) {
    struct Case {
        std::string plugin_id;
        InstanceStatus status;
        std::string text;
    };
    const Case cases[] = {
        {"com.example.clock", {InstanceStarting{}, {}, {}, {}}, "Starting clock\u2026"},
        {"clock", {InstanceStarting{}, {}, {}, {}}, "Starting clock\u2026"},
        {"com.example.clock", {InstanceRunning{}, "loading fonts", {}, {}}, "clock: loading fonts"},
        {"com.example.clock", {InstanceRunning{}, {}, {}, {}}, "Starting clock\u2026"},
        {"com.example.clock", {InstanceStopped{"it crashed", 2500}, {}, {}, {}},
         "clock stopped (it crashed); starting it again in 2.5 s"},
        {"com.example.clock", {InstanceStopped{"it crashed", 0}, {}, {}, {}},
         "clock stopped (it crashed); starting it again in 0.0 s"},
        {"com.example.clock", {InstanceOff{"it crashed 3 times"}, {}, {}, {}},
         "clock is off for this session: it crashed 3 times"},
        {"com.example.clock", {InstanceNotInstalled{"no such folder"}, {}, {}, {}},
         "This layer's plugin isn't installed (com.example.clock): no such folder"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plugin_status_text(c.plugin_id, c.status), c.text);
    }
}

TEST(PluginPlaceholder, StripesAre24PixelsWideAndTheSizeFallsBackTo640x360) {
    const auto pixels = placeholder_pixels({50, 30});
    auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &pixels[(size_t{y} * 50 + x) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    const std::array<int, 4> even{27, 27, 33, 255};
    const std::array<int, 4> odd{36, 36, 44, 255};
    EXPECT_EQ(at(0, 0), even);
    EXPECT_EQ(at(23, 0), even);
    EXPECT_EQ(at(24, 0), odd);
    EXPECT_EQ(at(12, 12), odd);
    EXPECT_EQ(at(47, 0), odd);
    EXPECT_EQ(at(48, 0), even);
    EXPECT_EQ(at(20, 29), even);

    EXPECT_EQ(placeholder_size(FrameSize{320, 180}, 4096), (FrameSize{320, 180}));
    EXPECT_EQ(placeholder_size(FrameSize{0, 180}, 4096), (FrameSize{640, 360}));
    EXPECT_EQ(placeholder_size(FrameSize{5000, 180}, 4096), (FrameSize{640, 360}));
    EXPECT_EQ(placeholder_size(std::nullopt, 4096), (FrameSize{640, 360}));
}

}  // namespace
}  // namespace tandra::render::plugin_frames
