#include "clock/delivery/output_groups.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "clock_fakes.h"
#include "clock/clock_tick.h"
#include "output_group_fixtures.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;
using testing::fresh_pacing;
using testing::put_group;

TEST(OutputGroups, GroupsOfOneSizeDrawOnceAndAFurtherSizeIsDrawnAndCountedAsARecordRender) {
    ClockRig rig;
    rig.link(0, 0);  // no preview: every drawing is for the outputs
    auto recording = put_group(rig.shared.main_recording, 63, 35);
    auto stream = put_group(rig.shared.main_group, 63, 35);
    auto shared_slot = std::make_shared<GroupSlot>("group");
    auto destination = put_group(*shared_slot, 31, 17);
    rig.shared.more.lenient()->push_back({main_canvas_byte, shared_slot});
    rig.shared.more.lenient()->push_back({main_canvas_byte, shared_slot});
    rig.shared.more.lenient()->push_back({vertical_canvas_byte, std::make_shared<GroupSlot>("g")});

    EXPECT_EQ(due_output_sizes(rig.shared, rig.feed->snapshot, 0),
              (std::vector<FrameSize>{{63, 35}, {31, 17}}));
    ClockPacing pacing = fresh_pacing(rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);

    EXPECT_EQ(rig.renderer->sizes_drawn, (std::vector<FrameSize>{{63, 35}, {31, 17}}));
    const ClockStats stats = *rig.shared.stats.lenient();
    EXPECT_EQ(stats.rendered, 0u);
    EXPECT_EQ(stats.record_renders, 2u);
    EXPECT_EQ(stats.output_frames, 1u);
    for (const auto& [encoder, size] : {std::pair{recording, 63u * 35 * 4},
                                        {stream, 63u * 35 * 4},
                                        {destination, 31u * 17 * 4}}) {
        ASSERT_EQ(encoder->frames.size(), 1u);
        EXPECT_EQ(encoder->frames[0].picture->size(), size);
        EXPECT_EQ(encoder->frames[0].picture->at(0), 10);  // the drawn blue, not a spot drawing
    }
    // The recording and the stream share one picture.
    EXPECT_EQ(recording->frames[0].picture, stream->frames[0].picture);
}

TEST(OutputGroups, AStillPictureIsRepeatedWithoutDrawing) {
    ClockRig rig;
    rig.link(0, 0);
    auto recording = put_group(rig.shared.main_recording, 63, 35);
    ClockPacing pacing = fresh_pacing(rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_EQ(rig.renderer->draws, 1);
    ASSERT_EQ(recording->frames.size(), 2u);
    EXPECT_EQ(recording->frames[1].picture, recording->frames[0].picture);
    EXPECT_EQ(recording->frames[1].index, 1u);
    EXPECT_EQ(rig.shared.stats.lenient()->output_frames, 2u);
}

TEST(OutputGroups, AFailedDrawingKeepsItsTextAfterALaterGoodOne) {
    ClockRig rig;
    rig.link(0, 0);
    auto recording = put_group(rig.shared.main_recording, 63, 35);
    rig.renderer->failure = "device lost";
    ClockPacing pacing = fresh_pacing(rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_TRUE(recording->frames.empty());
    EXPECT_EQ(*rig.shared.error_text.lenient(), "device lost");
    rig.renderer->failure.clear();
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_EQ(recording->frames.size(), 1u);
    EXPECT_EQ(*rig.shared.error_text.lenient(), "device lost");
}

}  // namespace
}  // namespace tandra::clock
