// The vertical canvas's preview and the studio-mode preview in the tick: when each is drawn, at
// what size, and what its mailbox holds afterwards.

#include <gtest/gtest.h>

#include "clock/side_previews.h"
#include "tests/clock_fakes.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;

TickSnapshot both_exist(uint64_t marker = 4) {
    TickSnapshot snapshot;
    snapshot.has_vertical_canvas = true;
    snapshot.has_studio_preview = true;
    snapshot.program_marker = marker;
    return snapshot;
}

TEST(SidePreviews, EachIsDrawnOnlyWhenWantedAndItsPictureExists) {
    struct Case {
        const char* name;
        bool vertical_exists;
        bool studio_exists;
        bool cpu_frames;
        bool reduced;
        uint64_t frame_no;
        bool vertical_drawn;
        bool studio_drawn;
    };
    const Case cases[] = {
        {"both wanted and existing", true, true, true, false, 1, true, true},
        {"no vertical canvas", false, true, true, false, 1, false, true},
        {"studio mode off", true, false, true, false, 1, true, false},
        {"CPU frames off", true, true, false, false, 1, false, false},
        {"a reduced-rate tick", true, true, true, true, 7, false, false},
        {"a reduced rate's sixth frame", true, true, true, true, 12, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockRig rig;
        rig.shared.cpu_frames = c.cpu_frames;
        rig.shared.previews_reduced = c.reduced;
        set_want(rig.shared, PreviewKey::Vertical, 18, 32);
        set_want(rig.shared, PreviewKey::Studio, 32, 18);
        TickSnapshot snapshot = both_exist();
        snapshot.has_vertical_canvas = c.vertical_exists;
        snapshot.has_studio_preview = c.studio_exists;
        side_previews_phase(rig.shared, snapshot, 1000, c.frame_no);
        const auto vertical = copy_mailbox_picture(rig.shared, PreviewKey::Vertical);
        const auto studio = copy_mailbox_picture(rig.shared, PreviewKey::Studio);
        EXPECT_EQ(vertical.has_value(), c.vertical_drawn);
        EXPECT_EQ(studio.has_value(), c.studio_drawn);
        if (vertical) {
            EXPECT_EQ(vertical->width, 18u);
            EXPECT_EQ(vertical->height, 32u);
            EXPECT_EQ(vertical->pixels, std::vector<uint8_t>(18 * 32 * 4, 1));
        }
        if (studio) {
            EXPECT_EQ(studio->pixels, std::vector<uint8_t>(32 * 18 * 4, 2));
        }
        // The main mailbox is no side preview's.
        EXPECT_FALSE(copy_mailbox_picture(rig.shared, PreviewKey::Main).has_value());
    }
}

TEST(SidePreviews, AnUnwantedPreviewIsNeverDrawn) {
    ClockRig rig;
    set_want(rig.shared, PreviewKey::Studio, 32, 18);
    side_previews_phase(rig.shared, both_exist(), 1000, 1);
    ASSERT_EQ(rig.renderer->side_drawn.size(), 1u);
    EXPECT_EQ(rig.renderer->side_drawn[0].first, SidePreview::Studio);
    EXPECT_EQ(rig.renderer->side_drawn[0].second, (FrameSize{32, 18}));
}

TEST(SidePreviews, AStillPictureIsNotDrawnAgainButAMovingOneIs) {
    ClockRig rig;
    set_want(rig.shared, PreviewKey::Vertical, 18, 32);
    side_previews_phase(rig.shared, both_exist(), 1000, 1);
    side_previews_phase(rig.shared, both_exist(), 1033, 2);
    EXPECT_EQ(rig.renderer->side_drawn.size(), 1u) << "nothing changed";
    side_previews_phase(rig.shared, both_exist(5), 1066, 3);
    EXPECT_EQ(rig.renderer->side_drawn.size(), 2u) << "the collection changed";
    // A transition of the preview's own is running: the next ticks draw it again.
    rig.renderer->side_moving = true;
    side_previews_phase(rig.shared, both_exist(6), 1100, 4);
    side_previews_phase(rig.shared, both_exist(6), 1133, 5);
    EXPECT_EQ(rig.renderer->side_drawn.size(), 4u);
    rig.renderer->side_moving = false;
    side_previews_phase(rig.shared, both_exist(6), 1166, 6);
    side_previews_phase(rig.shared, both_exist(6), 1200, 7);
    EXPECT_EQ(rig.renderer->side_drawn.size(), 5u) << "settled";
}

TEST(SidePreviews, APictureOfAnotherSizeIsNotDelivered) {
    ClockRig rig;
    set_want(rig.shared, PreviewKey::Vertical, 18, 32);
    rig.renderer->side_size = FrameSize{20, 32};
    side_previews_phase(rig.shared, both_exist(), 1000, 1);
    EXPECT_FALSE(copy_mailbox_picture(rig.shared, PreviewKey::Vertical).has_value());
    EXPECT_EQ(*rig.shared.error_text.strict(), "the preview came back the wrong size");
    EXPECT_EQ(rig.shared.mailbox_sequence[1].load(), 0u);
}

}  // namespace
}  // namespace tandra::clock
