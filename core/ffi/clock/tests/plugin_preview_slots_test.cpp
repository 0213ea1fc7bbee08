// Plug-in preview slots: a frame is copied only at the size last asked for, a new size waits for
// its own frame, and the table holds at most 32 previews.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "ffi/clock/plugin_preview_slots.h"

namespace tandra::clock {
namespace {

using Clock = std::chrono::steady_clock;
using Frame = std::shared_ptr<const std::vector<uint8_t>>;

Frame frame_of(uint32_t width, uint32_t height, uint8_t value) {
    return std::make_shared<const std::vector<uint8_t>>(size_t(width) * height * 4, value);
}

TEST(PluginPreviewSlots, AFrameIsCopiedOnlyAtTheSizeLastAskedFor) {
    PluginPreviewSlots slots;
    const Clock::time_point now = Clock::now();
    std::vector<uint8_t> out(4 * 2 * 4, 0);
    // The first ask makes the slot and waits.
    EXPECT_EQ(ask_plugin_preview(slots, 7, 4, 2, out.data(), now), PluginPreviewAnswer::waiting);
    // A frame of another size is not kept; one of the wanted size is, and is copied.
    EXPECT_FALSE(take_plugin_preview_frame(slots, 7, 2, 4, frame_of(2, 4, 9), now));
    EXPECT_FALSE(take_plugin_preview_frame(slots, 7, 4, 2, frame_of(4, 1, 9), now));
    EXPECT_FALSE(take_plugin_preview_frame(slots, 8, 4, 2, frame_of(4, 2, 9), now));
    EXPECT_TRUE(take_plugin_preview_frame(slots, 7, 4, 2, frame_of(4, 2, 5), now));
    EXPECT_EQ(ask_plugin_preview(slots, 7, 4, 2, out.data(), now), PluginPreviewAnswer::copied);
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 5));
    // Asked at another size, the held frame goes: nothing is copied until a frame of that size.
    std::vector<uint8_t> wide(8 * 2 * 4, 0);
    EXPECT_EQ(ask_plugin_preview(slots, 7, 8, 2, wide.data(), now), PluginPreviewAnswer::waiting);
    EXPECT_EQ(wide, std::vector<uint8_t>(wide.size(), 0));
    EXPECT_FALSE(slots.front().frame_time.has_value());
    EXPECT_FALSE(take_plugin_preview_frame(slots, 7, 4, 2, frame_of(4, 2, 5), now));
    EXPECT_TRUE(take_plugin_preview_frame(slots, 7, 8, 2, frame_of(8, 2, 6), now));
    EXPECT_EQ(ask_plugin_preview(slots, 7, 8, 2, wide.data(), now), PluginPreviewAnswer::copied);
    EXPECT_EQ(wide, std::vector<uint8_t>(wide.size(), 6));
}

TEST(PluginPreviewSlots, TheTableHoldsThirtyTwoPreviewsAndIdleOnesAreRetired) {
    PluginPreviewSlots slots;
    const Clock::time_point start = Clock::now();
    std::vector<uint8_t> out(4, 0);
    for (uint64_t preview = 1; preview <= max_plugin_preview_slots; ++preview) {
        ASSERT_EQ(ask_plugin_preview(slots, preview, 1, 1, out.data(), start),
                  PluginPreviewAnswer::waiting);
    }
    EXPECT_EQ(ask_plugin_preview(slots, 33, 1, 1, out.data(), start), PluginPreviewAnswer::refused);
    // A number already in the table is still served.
    EXPECT_EQ(ask_plugin_preview(slots, 32, 1, 1, out.data(), start + std::chrono::seconds(3)),
              PluginPreviewAnswer::waiting);
    // Five seconds on, only the one asked for again stays, and a new number finds room.
    retire_plugin_previews(slots, start + plugin_preview_idle, plugin_preview_idle);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots.front().preview, 32u);
    EXPECT_EQ(ask_plugin_preview(slots, 33, 1, 1, out.data(), start + plugin_preview_idle),
              PluginPreviewAnswer::waiting);
}

}  // namespace
}  // namespace tandra::clock
