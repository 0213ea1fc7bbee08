// Plug-in preview slots: a frame is copied only at the size last asked for, a new size waits for
// its own frame, and the table holds at most 32 previews.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "clock_fakes.h"
#include "clock/clock_tick.h"
#include "clock/windows/plugin_preview_refresh.h"
#include "clock/windows/plugin_preview_slots.h"
#include "output_group_fixtures.h"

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

// A slot that took a picture `ago` before now, wanting 2 x 2.
PluginPreviewSlot slot_fetched(uint64_t preview, Clock::time_point now,
                               std::optional<std::chrono::milliseconds> ago) {
    PluginPreviewSlot slot{preview, 2, 2, frame_of(2, 2, 1), std::nullopt, now};
    if (ago) {
        slot.frame_time = now - *ago;
    } else {
        slot.frame.reset();
    }
    return slot;
}

TEST(PluginPreviewRefresh, OnlySlotsNeverFedOrFedThirtyThreeMillisecondsAgoAreFetched) {
    testing::ClockRig rig;
    const Clock::time_point now = Clock::now();
    using std::chrono::milliseconds;
    *rig.shared.plugin_previews.strict() = {
        slot_fetched(1, now, milliseconds(20)), slot_fetched(2, now, milliseconds(33)),
        slot_fetched(3, now, std::nullopt), slot_fetched(4, now, milliseconds(32))};
    for (uint64_t preview = 1; preview <= 4; ++preview) {
        rig.renderer->plugin_frames[preview] = frame_of(2, 2, static_cast<uint8_t>(10 + preview));
    }
    refresh_plugin_previews(rig.shared, now);
    EXPECT_EQ(rig.renderer->plugin_fetches, (std::vector<uint64_t>{2, 3}));
    EXPECT_EQ(rig.renderer->plugin_retained, (std::set<uint64_t>{1, 2, 3, 4}));
    const PluginPreviewSlots slots = *rig.shared.plugin_previews.strict();
    EXPECT_EQ(slots[0].frame->front(), 1);
    EXPECT_EQ(slots[1].frame->front(), 12);
    EXPECT_EQ(slots[1].frame_time, now);
    EXPECT_EQ(slots[2].frame->front(), 13);
    EXPECT_EQ(slots[3].frame->front(), 1);
}

TEST(PluginPreviewRefresh, APictureOfAnotherLengthOrNoneLeavesTheSlotDueOnTheNextTick) {
    testing::ClockRig rig;
    const Clock::time_point now = Clock::now();
    const Clock::time_point fed = now - std::chrono::milliseconds(40);
    *rig.shared.plugin_previews.strict() = {slot_fetched(5, now, std::chrono::milliseconds(40)),
                                            slot_fetched(6, now, std::chrono::milliseconds(40))};
    rig.renderer->plugin_frames[5] = frame_of(2, 1, 9);  // half the slot's size
    refresh_plugin_previews(rig.shared, now);
    const PluginPreviewSlots slots = *rig.shared.plugin_previews.strict();
    for (const PluginPreviewSlot& slot : slots) {
        EXPECT_EQ(slot.frame->front(), 1) << slot.preview;
        EXPECT_EQ(slot.frame_time, fed) << slot.preview;
    }
    rig.renderer->plugin_fetches.clear();
    refresh_plugin_previews(rig.shared, now + std::chrono::milliseconds(1));
    EXPECT_EQ(rig.renderer->plugin_fetches, (std::vector<uint64_t>{5, 6}));
}

TEST(PluginPreviewRefresh, ATickFeedsThePreviewsEvenWithNoCollectionLinked) {
    testing::ClockRig rig;
    std::vector<uint8_t> out(2 * 2 * 4, 0);
    auto& slots = rig.shared.plugin_previews;
    ASSERT_EQ(ask_plugin_preview(*slots.strict(), 9, 2, 2, out.data(), Clock::now()),
              PluginPreviewAnswer::waiting);
    rig.renderer->plugin_frames[9] = frame_of(2, 2, 77);
    ClockPacing pacing = testing::fresh_pacing(rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_EQ(ask_plugin_preview(*slots.strict(), 9, 2, 2, out.data(), Clock::now()),
              PluginPreviewAnswer::copied);
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 77));
}

}  // namespace
}  // namespace tandra::clock
