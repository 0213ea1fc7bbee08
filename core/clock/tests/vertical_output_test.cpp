// The vertical canvas's encoders: a tick in which a vertical group takes the frame draws the
// vertical program at that group's size and hands it to the vertical groups (not to the main
// canvas's), a group of another size draws its own, even-sided groups are sent NV12, a switched-off
// canvas is drawn for its running outputs only, a still picture is repeated without drawing, and
// a failed drawing sends nothing and says why.

#include "clock/delivery/vertical_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clock/clock_tick.h"
#include "clock/delivery/output_groups.h"
#include "tests/clock_fakes.h"
#include "tests/output_group_fixtures.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;
using testing::put_group;

struct VerticalRig : ClockRig {
    VerticalRig() {
        link(0, 0);  // no preview: every drawing is for the outputs
        feed->snapshot.has_vertical_canvas = true;
        pacing = fresh_pacing(clock);
    }
    void tick() { run_clock_tick(shared, pacing, clock); }
    ClockPacing pacing;
};

// Odd sides: the groups take packed BGRA, which is what the drawing is read back as.
TEST(VerticalOutput, EachVerticalGroupIsFedTheVerticalCanvasAtItsOwnSize) {
    struct Case {
        const char* name;
        GroupSlot ClockShared::*slot;
    };
    const Case cases[] = {
        {"the vertical recording", &ClockShared::vertical_recording},
        {"the vertical stream group", &ClockShared::vertical_group},
        {"the vertical replay", &ClockShared::vertical_replay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VerticalRig rig;
        auto vertical = put_group(rig.shared.*c.slot, 35, 63);
        auto main = put_group(rig.shared.main_group, 63, 35);
        auto further_slot = std::make_shared<GroupSlot>("group");
        auto further = put_group(*further_slot, 17, 31);
        rig.shared.more.lenient()->push_back({vertical_canvas_byte, further_slot});
        rig.tick();

        ASSERT_EQ(vertical->frames.size(), 1u);
        ASSERT_EQ(vertical->frames[0].picture->size(), 35u * 63 * 4);
        EXPECT_EQ(vertical->frames[0].picture->at(0), 1);  // the vertical canvas's picture
        // The further destination on the vertical canvas draws its own size of the same canvas.
        ASSERT_EQ(further->frames.size(), 1u);
        ASSERT_EQ(further->frames[0].picture->size(), 17u * 31 * 4);
        EXPECT_EQ(further->frames[0].picture->at(0), 1);
        // The main canvas's group has the main drawing.
        ASSERT_EQ(main->frames.size(), 1u);
        EXPECT_EQ(main->frames[0].picture->at(0), 10);
        EXPECT_EQ(rig.shared.stats.lenient()->vertical_draws, 1u);
    }
}

TEST(VerticalOutput, AStillVerticalPictureIsRepeatedAndNothingIsDrawnWithoutTheCanvas) {
    VerticalRig rig;
    auto vertical = put_group(rig.shared.vertical_group, 35, 63);
    rig.tick();
    rig.tick();
    ASSERT_EQ(vertical->frames.size(), 2u);
    EXPECT_EQ(vertical->frames[1].picture, vertical->frames[0].picture);
    EXPECT_EQ(vertical->frames[1].index, 1u);
    EXPECT_EQ(rig.renderer->side_drawn.size(), 1u);

    VerticalRig gone;
    gone.feed->snapshot.has_vertical_canvas = false;
    auto idle = put_group(gone.shared.vertical_group, 35, 63);
    gone.tick();
    EXPECT_TRUE(idle->frames.empty());
    EXPECT_TRUE(gone.renderer->side_drawn.empty());
}

TEST(VerticalOutput, EvenSidedVerticalGroupsAreSentTheNv12Picture) {
    VerticalRig rig;
    auto vertical = put_group(rig.shared.vertical_group, 36, 64);
    auto further_slot = std::make_shared<GroupSlot>("group");
    auto further = put_group(*further_slot, 18, 32);
    rig.shared.more.lenient()->push_back({vertical_canvas_byte, further_slot});
    rig.tick();

    // The frame's drawing for the first group, then the further destination's own on the spot.
    EXPECT_EQ(rig.renderer->vertical_nv12_asks, (std::vector<bool>{true, true}));
    for (const auto& [encoder, size] :
         {std::pair{vertical, 36u * 64}, std::pair{further, 18u * 32}}) {
        ASSERT_EQ(encoder->frames.size(), 1u);
        EXPECT_TRUE(encoder->frames[0].nv12);
        ASSERT_EQ(encoder->frames[0].picture->size(), size * 3 / 2);
        EXPECT_EQ(encoder->frames[0].picture->at(0), 3);
    }
}

// The vertical drawing leaves its copy running as the main drawing does: its group gets each frame
// once a later tick has collected its copy, oldest first, whichever copy came back first.
TEST(VerticalOutput, TheVerticalCopiesReachTheirGroupOnceCollectedInDrawingOrder) {
    VerticalRig rig;
    rig.feed->snapshot.animating = true;  // a new vertical picture on every tick
    rig.renderer->copies_on_their_way = true;
    auto vertical = put_group(rig.shared.vertical_group, 35, 63);
    rig.tick();
    EXPECT_TRUE(vertical->frames.empty()) << "the first copy is on its way";
    rig.renderer->arrived.insert(2);
    rig.tick();
    EXPECT_TRUE(vertical->frames.empty()) << "the second copy waits for the first";
    rig.renderer->arrived.insert(1);
    rig.tick();
    ASSERT_EQ(vertical->frames.size(), 2u);
    EXPECT_EQ(vertical->frames[0].picture->at(0), 1);  // each copy's own picture, in order
    EXPECT_EQ(vertical->frames[1].picture->at(0), 2);
    EXPECT_EQ(rig.renderer->on_their_way.size(), 1u) << "the third is still on its way";
}

TEST(VerticalOutput, ASwitchedOffVerticalCanvasIsDrawnOnlyForItsRunningOutputs) {
    VerticalRig off;
    off.feed->snapshot.has_vertical_canvas = false;
    off.feed->snapshot.vertical_canvas_off = true;
    auto vertical = put_group(off.shared.vertical_recording, 35, 63);
    off.tick();
    ASSERT_EQ(vertical->frames.size(), 1u);
    EXPECT_EQ(vertical->frames[0].picture->at(0), 1);  // the vertical canvas's picture

    // Without an output its preview draws nothing, whatever it wants.
    VerticalRig idle;
    idle.feed->snapshot.has_vertical_canvas = false;
    idle.feed->snapshot.vertical_canvas_off = true;
    set_cpu_frames(idle.shared, true);
    idle.shared.wants.strict()->at(static_cast<size_t>(PreviewKey::Vertical)) = Want{36, 64};
    idle.tick();
    idle.tick();
    EXPECT_TRUE(idle.renderer->side_drawn.empty());
}

// The renderer hears once when the vertical canvas comes into use, again when its program scene
// changes, and once when it stops being used; a switched-off canvas is used only by its outputs.
TEST(VerticalOutput, TheRendererHearsWhenTheVerticalCanvasComesIntoAndOutOfUse) {
    const VerticalProgram first{Uuid{{0x0a}}, Uuid{{0x0b}}};
    const VerticalProgram second{Uuid{{0x0a}}, Uuid{{0x0c}}};
    VerticalRig rig;
    rig.feed->snapshot.vertical_program = first;
    auto want_vertical = [&](Want want) {
        rig.shared.wants.strict()->at(static_cast<size_t>(PreviewKey::Vertical)) = want;
    };
    using Told = std::vector<std::optional<VerticalProgram>>;

    rig.tick();
    EXPECT_EQ(rig.renderer->vertical_uses, Told{}) << "nothing wants the canvas yet";
    want_vertical({36, 64});
    rig.tick();
    rig.tick();
    EXPECT_EQ(rig.renderer->vertical_uses, Told{first});
    rig.feed->snapshot.vertical_program = second;
    rig.tick();
    EXPECT_EQ(rig.renderer->vertical_uses, (Told{first, second}));
    want_vertical({0, 0});
    rig.tick();
    rig.tick();
    EXPECT_EQ(rig.renderer->vertical_uses, (Told{first, second, std::nullopt}));

    // Switched off, its preview's want does not use it; a running output does.
    rig.feed->snapshot.has_vertical_canvas = false;
    rig.feed->snapshot.vertical_canvas_off = true;
    want_vertical({36, 64});
    rig.tick();
    EXPECT_EQ(rig.renderer->vertical_uses.size(), 3u);
    put_group(rig.shared.vertical_group, 35, 63);
    rig.tick();
    EXPECT_EQ(rig.renderer->vertical_uses.back(), second);
    // A canvas whose program scene is gone counts as not in use.
    rig.feed->snapshot.vertical_program.reset();
    rig.tick();
    EXPECT_EQ(rig.renderer->vertical_uses.back(), std::nullopt);
}

TEST(VerticalOutput, ARendererMadeWhileTheVerticalCanvasIsUsedHearsOfItOnceItIsThere) {
    VerticalRig rig;
    rig.feed->snapshot.vertical_program = VerticalProgram{Uuid{{0x0a}}, Uuid{{0x0b}}};
    put_group(rig.shared.vertical_group, 35, 63);
    auto waiting = std::move(*rig.shared.renderer_slot.lenient());
    rig.tick();  // the card is still starting
    *rig.shared.renderer_slot.lenient() = std::move(waiting);
    rig.tick();
    EXPECT_EQ(rig.renderer->vertical_uses,
              (std::vector<std::optional<VerticalProgram>>{rig.feed->snapshot.vertical_program}));
}

TEST(VerticalOutput, AFailedVerticalDrawingSendsNothingAndKeepsItsText) {
    VerticalRig rig;
    auto vertical = put_group(rig.shared.vertical_recording, 35, 63);
    rig.renderer->side_failure = "the vertical canvas could not be drawn";
    rig.tick();
    EXPECT_TRUE(vertical->frames.empty());
    EXPECT_EQ(*rig.shared.error_text.lenient(), "the vertical canvas could not be drawn");
    rig.renderer->side_failure.clear();
    rig.tick();
    EXPECT_EQ(vertical->frames.size(), 1u);
}

}  // namespace
}  // namespace tandra::clock
