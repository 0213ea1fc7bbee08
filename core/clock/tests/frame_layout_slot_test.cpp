#include "clock/frame_layout_slot.h"

#include "clock_fakes.h"
#include "clock/clock_tick.h"
#include "output_group_fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tandra::clock {
namespace {

using testing::fresh_pacing;
using testing::put_group;

struct ItemPlace {
    std::string item;
    int x = 0;
    friend bool operator==(const ItemPlace&, const ItemPlace&) = default;
};

struct TestLayout {
    std::vector<ItemPlace> items;
    std::map<int, int> order;
    friend bool operator==(const TestLayout&, const TestLayout&) = default;
};

TEST(FrameLayoutSlot, EmptyUntilStoredAndCopiesStayAsTaken) {
    FrameLayoutSlot<TestLayout> slot;
    EXPECT_EQ(slot.copy(), std::nullopt);

    slot.store(TestLayout{{{"a", 1}}, {{1, 2}}});
    std::optional<TestLayout> before = slot.copy();
    slot.store(TestLayout{{{"b", 5}, {"c", 6}}, {}});
    EXPECT_EQ(before, (TestLayout{{{"a", 1}}, {{1, 2}}}));
    EXPECT_EQ(slot.copy(), (TestLayout{{{"b", 5}, {"c", 6}}, {}}));

    slot.store(std::nullopt);  // preview hidden and no output needing the frame
    EXPECT_EQ(slot.copy(), std::nullopt);
}

// The clock keeps where the items of its last main drawing ended up, with the model state and
// the size it was drawn at, and lets go of it once nobody looks at the program picture.
TEST(FrameLayoutSlot, TheClockKeepsTheLastDrawingsLayoutWhileSomeoneLooksAtTheProgram) {
    const LaidOutItem item{Uuid{{0x05}}, 0, 0, 32, 18};
    struct Case {
        const char* name;
        Want want;
        std::optional<FrameSize> output;
        std::optional<FrameSize> kept;  // the size of the layout kept after the tick
    };
    for (const Case& c :
         {Case{"the preview looks", {64, 36}, std::nullopt, FrameSize{64, 36}},
          Case{"an output takes the frame", {0, 0}, FrameSize{62, 34}, FrameSize{62, 34}},
          Case{"nobody looks", {0, 0}, std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        testing::ClockRig rig;
        rig.link(c.want.width, c.want.height);
        rig.renderer->layout_items = {item};
        // What an earlier drawing left.
        rig.shared.frame_layout.store(ProgramFrameLayout{1, 8, 8, {}});
        if (c.output) {
            put_group(rig.shared.main_group, c.output->width, c.output->height);
        }
        ClockPacing pacing = fresh_pacing(rig.clock);
        run_clock_tick(rig.shared, pacing, rig.clock);
        const std::optional<ProgramFrameLayout> kept = rig.shared.frame_layout.copy();
        ASSERT_EQ(kept.has_value(), c.kept.has_value());
        if (c.kept) {
            EXPECT_EQ(*kept, (ProgramFrameLayout{7, c.kept->width, c.kept->height, {item}}));
        }
    }
}

TEST(FrameLayoutSlot, AFailedDrawingLeavesTheLayoutOfTheFrameStillShown) {
    testing::ClockRig rig;
    rig.link();
    rig.renderer->layout_items = {LaidOutItem{Uuid{{0x05}}, 1, 2, 3, 4}};
    ClockPacing pacing = fresh_pacing(rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    const std::optional<ProgramFrameLayout> shown = rig.shared.frame_layout.copy();
    ASSERT_TRUE(shown);
    rig.renderer->failure = "device lost";
    rig.renderer->layout_items.clear();
    rig.feed->snapshot.program_marker = 8;  // a change the failed drawing should have shown
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_EQ(rig.shared.frame_layout.copy(), shown);
}

}  // namespace
}  // namespace tandra::clock
