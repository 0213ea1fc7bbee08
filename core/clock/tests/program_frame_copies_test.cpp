// The main drawing's copies: converted to NV12 on the card in the same drawing for the groups of
// an even-sided drawing size, and, with pipelined read-back, collected by a later tick while every
// consumer still gets the frames in the order they were drawn.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "clock_fakes.h"
#include "clock/clock_tick.h"
#include "clock/delivery/output_groups.h"
#include "clock/program_frame_step.h"
#include "clock/delivery/readback_polling.h"
#include "output_group_fixtures.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;
using testing::fresh_pacing;
using testing::put_group;

TEST(ProgramFrameCopies, TheGroupsOfTheDrawingSizeTakeItsOwnConversionWithoutASecondDrawing) {
    struct Case {
        const char* name;
        FrameSize group;
        bool nv12;
        uint64_t length;
        uint8_t first_byte;  // 4: the drawing's NV12 form; 10: its packed BGRA rows
    };
    for (const Case& c : {Case{"even sides", {64, 36}, true, 64 * 36 * 3 / 2, 4},
                          Case{"an odd width", {63, 36}, false, 63 * 36 * 4, 10},
                          Case{"an odd height", {64, 35}, false, 64 * 35 * 4, 10}}) {
        SCOPED_TRACE(c.name);
        ClockRig rig;
        rig.link(0, 0);  // no preview: the drawing is for the outputs at their size
        auto stream = put_group(rig.shared.main_group, c.group.width, c.group.height);
        ClockPacing pacing = fresh_pacing(rig.clock);
        run_clock_tick(rig.shared, pacing, rig.clock);
        ASSERT_EQ(rig.renderer->program_asks.size(), 1u);
        EXPECT_EQ(rig.renderer->program_asks[0].nv12, c.nv12);
        EXPECT_EQ(rig.renderer->draws, 1);  // no group drew its own picture
        ASSERT_EQ(stream->frames.size(), 1u);
        EXPECT_EQ(stream->frames[0].nv12, c.nv12);
        ASSERT_EQ(stream->frames[0].picture->size(), c.length);
        EXPECT_EQ(stream->frames[0].picture->at(0), c.first_byte);
    }
}

TEST(ProgramFrameCopies, AFurtherEvenSizeIsDrawnInNv12AndCollectedLikeTheMainDrawing) {
    ClockRig rig;
    rig.link(0, 0);
    rig.renderer->copies_on_their_way = true;
    auto recording = put_group(rig.shared.main_recording, 63, 35);
    auto destination_slot = std::make_shared<GroupSlot>("group");
    auto destination = put_group(*destination_slot, 32, 18);
    rig.shared.more.lenient()->push_back({main_canvas_byte, destination_slot});
    ClockPacing pacing = fresh_pacing(rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    ASSERT_EQ(rig.renderer->program_asks.size(), 2u);
    EXPECT_FALSE(rig.renderer->program_asks[0].nv12);
    EXPECT_TRUE(rig.renderer->program_asks[1].nv12);
    EXPECT_TRUE(rig.renderer->program_asks[1].leave_copy_running);
    EXPECT_TRUE(destination->frames.empty());  // its copy has not arrived
    rig.renderer->arrived = {1, 2};
    drain_in_flight_frames(rig.shared, false, rig.deadline());
    ASSERT_EQ(destination->frames.size(), 1u);
    EXPECT_TRUE(destination->frames[0].nv12);
    EXPECT_EQ(destination->frames[0].picture->size(), 32u * 18 * 3 / 2);
    ASSERT_EQ(recording->frames.size(), 1u);
    EXPECT_EQ(rig.renderer->draws, 2);
}

// A copy that comes back out of order waits for the older ones: the preview's mailbox and the
// groups get the frames in the order they were drawn, each once.
TEST(ProgramFrameCopies, CopiesCollectedLaterReachEveryConsumerInDrawingOrder) {
    ClockRig rig;
    rig.link();  // the preview wants 64 x 36, the canvas's size
    rig.renderer->copies_on_their_way = true;
    rig.feed->snapshot.animating = true;  // every tick needs a new picture
    auto stream = put_group(rig.shared.main_group, 64, 36);
    ClockPacing pacing = fresh_pacing(rig.clock);

    run_clock_tick(rig.shared, pacing, rig.clock);
    ASSERT_EQ(rig.renderer->program_asks.size(), 1u);
    EXPECT_TRUE(rig.renderer->program_asks[0].leave_copy_running);
    EXPECT_TRUE(rig.renderer->polls.size() == 1 && !rig.renderer->polls[0].second)
        << "the tick polls without waiting";
    EXPECT_FALSE(copy_mailbox_picture(rig.shared, PreviewKey::Main));
    EXPECT_TRUE(stream->frames.empty());

    rig.renderer->arrived = {2};  // the newer copy first
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_FALSE(copy_mailbox_picture(rig.shared, PreviewKey::Main));
    EXPECT_TRUE(stream->frames.empty());

    rig.renderer->arrived = {1, 2};
    run_clock_tick(rig.shared, pacing, rig.clock);
    // Frames 1 and 2 went out; the third is still on its way.
    ASSERT_EQ(stream->frames.size(), 2u);
    EXPECT_LT(stream->frames[0].index, stream->frames[1].index);
    EXPECT_LT(total_ns(stream->frames[0].pts), total_ns(stream->frames[1].pts));
    const std::optional<MailboxPicture> shown = copy_mailbox_picture(rig.shared, PreviewKey::Main);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixels.at(0), 2);  // the newest delivered copy, after the first
    EXPECT_EQ(rig.shared.in_flight.lenient()->size(), 1u);
    EXPECT_EQ(rig.shared.stats.lenient()->readback_collected, 2u);
}

TEST(ProgramFrameCopies, TheCopyIsLeftRunningOnlyWhenAllowedAndSomeoneTakesIt) {
    struct Case {
        const char* name;
        ProgramDrawOptions options;
        bool allow_readback;
        bool left_running;
    };
    const ProgramDrawOptions preview{.preview_needs = true};
    const ProgramDrawOptions output{.output_needs = true};
    const ProgramDrawOptions camera{.vcam_at_size = true};
    const ProgramDrawOptions projector{.projector_shows = true};
    for (const Case& c : {Case{"the preview takes it", preview, true, true},
                          Case{"an output takes it", output, true, true},
                          Case{"the camera takes it", camera, true, true},
                          Case{"a projector shows it", projector, true, true},
                          Case{"nobody takes a copy", {}, true, false},
                          Case{"pipelined read-back is off", output, false, false}}) {
        SCOPED_TRACE(c.name);
        ClockRig rig;
        rig.link();
        rig.renderer->copies_on_their_way = true;
        Result<StartedFrame> started = draw_program_frame(rig.shared, rig.clock, rig.feed->snapshot,
                                                          0, 64, 36, c.options, c.allow_readback);
        ASSERT_TRUE(started);
        EXPECT_EQ(std::holds_alternative<ReadbackTicket>(*started), c.left_running);
        // A copy still on its way adds no figures until it is collected.
        EXPECT_EQ(rig.shared.stats.lenient()->gpu_ms, c.left_running ? 0.0 : 1.5);
        EXPECT_EQ(rig.shared.stats.lenient()->timed, 1u);
    }
}

}  // namespace
}  // namespace tandra::clock
