// The render failure watch sees every drawing that feeds an output, not only the main canvas's:
// a further output size or the vertical canvas failing while the main drawing succeeds is kept
// as the first failure (a run of them makes the renderer again), and a tick in which every
// drawing succeeds forgets it; so is a group's own drawing of a picture the frame lacked.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "clock/clock_tick.h"
#include "clock/delivery/frame_delivery.h"
#include "tests/clock_fakes.h"
#include "tests/output_group_fixtures.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;
using testing::fresh_pacing;
using testing::put_group;

TEST(RenderFailureWatch, AFailingOutputDrawingBesideAGoodMainOneIsKeptUntilAllSucceed) {
    struct Case {
        const char* name;
        std::function<void(ClockRig&)> arrange;  // sets up the drawing that fails
        std::function<void(ClockRig&)> mend;     // makes it succeed again
        std::string text;
    };
    const Case cases[] = {
        {"a further output size",
         [](ClockRig& rig) {
             put_group(rig.shared.main_recording, 64, 36);
             put_group(rig.shared.main_group, 32, 18);
             rig.renderer->failing_sizes = {{32, 18}};
         },
         [](ClockRig& rig) { rig.renderer->failing_sizes.clear(); }, "the 32x18 drawing failed"},
        {"the vertical canvas",
         [](ClockRig& rig) {
             rig.feed->snapshot.has_vertical_canvas = true;
             set_want(rig.shared, PreviewKey::Vertical, 18, 32);
             rig.renderer->side_failure = "the vertical canvas could not be drawn";
         },
         [](ClockRig& rig) { rig.renderer->side_failure.clear(); },
         "the vertical canvas could not be drawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockRig rig;
        rig.link();
        c.arrange(rig);
        ClockPacing pacing = fresh_pacing(rig.clock);
        run_clock_tick(rig.shared, pacing, rig.clock);
        ASSERT_GE(rig.renderer->draws, 1);
        const std::optional<FirstFailure> first = rig.shared.supervisor.first_failure.get();
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->text, c.text);

        // Animated so that every drawing is made again on the next tick.
        rig.feed->snapshot.animating = true;
        c.mend(rig);
        run_clock_tick(rig.shared, pacing, rig.clock);
        EXPECT_FALSE(rig.shared.supervisor.first_failure.get().has_value());
    }
}

// A group that finds no picture of its size in the frame draws one itself; that drawing failing
// is the renderer failing too, on either canvas.
TEST(RenderFailureWatch, AGroupsOwnDrawingThatFailsIsKeptAsTheFirstFailure) {
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "the vertical canvas" : "the main canvas");
        ClockRig rig;
        rig.link();
        rig.feed->snapshot.has_vertical_canvas = vertical;
        // Odd sides: BGRA, which the fake renderer draws as the program at that size.
        put_group(vertical ? rig.shared.vertical_group : rig.shared.main_group, 31, 17);
        rig.renderer->failing_sizes = {{31, 17}};
        rig.renderer->side_failure = "the vertical canvas could not be drawn";
        PendingFrame frame;
        frame.snapshot = rig.feed->snapshot;
        ASSERT_TRUE(deliver_frame(rig.shared, frame, main_canvas_spot_drawer(rig.shared, frame),
                                  rig.deadline()));
        const std::optional<FirstFailure> first = rig.shared.supervisor.first_failure.get();
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->text,
                  vertical ? "the vertical canvas could not be drawn" : "the 31x17 drawing failed");
    }
}

}  // namespace
}  // namespace tandra::clock
