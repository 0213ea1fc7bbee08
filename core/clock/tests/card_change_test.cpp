// A change of drawing card: made only while no output runs and the renderer is there to be
// replaced, once per request, with its lines; a failed change goes to the recovery.

#include <gtest/gtest.h>

#include "clock/clock_thread.h"
#include "clock/tests/clock_fakes.h"

namespace tandra::clock {
namespace {

using namespace tandra::clock::testing;

struct CardChangeRig : ClockRig {
    CardChangeRig() {
        shared.card_change_requested = true;
        *shared.adapter.strict() = DrawingAdapter{"Old card", 1, 2, "", "name:0001:0002:Old card"};
        hooks.chosen_card_name = [] { return std::string("New card"); };
        make = [this]() -> Result<std::unique_ptr<ProgramRenderer>> {
            ++made;
            if (!make_failure.empty()) {
                return fail(make_failure);
            }
            return std::make_unique<FakeRenderer>(clock);
        };
        recover = [this](ClockShared&, std::string_view reason) {
            recoveries.emplace_back(reason);
            return true;
        };
    }
    bool change(bool outputs_on = false) {
        return change_drawing_card(shared, clock, make, recover, hooks, outputs_on);
    }
    ClockThreadHooks hooks;
    RendererMaker make;
    RendererRecovery recover;
    int made = 0;
    std::string make_failure;
    std::vector<std::string> recoveries;
};

TEST(CardChange, TheRendererIsMadeAgainOncePerRequest) {
    CardChangeRig rig;
    const uint64_t old = rig.renderer->serial;
    EXPECT_TRUE(rig.change());
    EXPECT_EQ(rig.made, 1);
    EXPECT_FALSE(rig.shared.card_change_requested.load());
    // The new renderer may take the old one's address: it is told apart by its serial.
    const auto* now = dynamic_cast<const FakeRenderer*>(rig.shared.renderer_slot.lenient()->get());
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now->serial, old);
    ASSERT_EQ(rig.lines.size(), 2u);
    EXPECT_EQ(rig.lines[0],
              "[gpu] drawing scenes moves from Old card to New card (Settings › Graphics cards): "
              "the renderer is made again\n");
    EXPECT_TRUE(rig.lines[1].starts_with("[gpu] the renderer draws on "));
    EXPECT_FALSE(rig.change()) << "the request was taken";
    EXPECT_EQ(rig.made, 1);
}

TEST(CardChange, WaitsWhileOutputsRunOrNoRendererIsThere) {
    CardChangeRig rig;
    EXPECT_FALSE(rig.change(true));
    EXPECT_TRUE(rig.shared.card_change_requested.load()) << "kept for a later pass";
    rig.renderer_slot_empty();
    EXPECT_FALSE(rig.change());
    EXPECT_TRUE(rig.shared.card_change_requested.load());
    EXPECT_EQ(rig.made, 0);
}

TEST(CardChange, AFailedChangeIsRecovered) {
    CardChangeRig rig;
    rig.make_failure = "no such card";
    EXPECT_TRUE(rig.change());
    EXPECT_EQ(rig.lines.back(),
              "[gpu] switching cards failed (no such card); recovering the renderer\n");
    EXPECT_EQ(rig.recoveries,
              std::vector<std::string>{"switching to New card failed: no such card"});
    EXPECT_FALSE(rig.shared.card_change_requested.load());
}

}  // namespace
}  // namespace tandra::clock
