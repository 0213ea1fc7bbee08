// A switch of the main canvas's scene waits while the renderer still decodes the pictures of the
// scene it brings, drawing what was shown before and asking again on every tick; it goes ahead
// once they are decoded or two seconds passed. Edits that bring no other scene, a new model link
// and a scene without pictures on their way never wait.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clock/clock_shared.h"
#include "clock/switch_hold.h"

namespace tandra::clock {
namespace {

const Uuid scene_a = Uuid{{0xa}};
const Uuid scene_b = Uuid{{0xb}};

// Answers that the pictures of a scene are on their way for its first `loading_tries` asks.
class WarmingRenderer final : public ProgramRenderer {
  public:
    Result<DrawnFrame> draw_program(const TickSnapshot&, int64_t, uint32_t, uint32_t) override {
        return DrawnFrame{};
    }
    bool warm_switch_pictures(const std::shared_ptr<const void>&, const Uuid& scene,
                              int64_t) override {
        asked.push_back(scene);
        return static_cast<int>(asked.size()) <= loading_tries;
    }
    int loading_tries = 0;
    std::vector<Uuid> asked;
};

TickSnapshot showing(const Uuid& scene, uint64_t marker) {
    TickSnapshot snapshot;
    snapshot.program_marker = marker;
    snapshot.main_program_scene = scene;
    snapshot.model = std::make_shared<int>(0);
    return snapshot;
}

struct HoldRig {
    HoldRig() {
        auto made = std::make_unique<WarmingRenderer>();
        renderer = made.get();
        *shared.renderer_slot.lenient() = std::move(made);
    }
    // The marker of what a tick `ms` after the start draws when the model shows `offered`.
    uint64_t tick(const TickSnapshot& offered, uint64_t ms, uint64_t generation = 1) {
        return hold_switch_for_pictures(shared, offered, generation,
                                        instant_from_ns(1'000'000'000 + ms * 1'000'000), 0)
            .program_marker;
    }
    ClockShared shared;
    WarmingRenderer* renderer = nullptr;
};

struct HoldRow {
    std::string what;
    int loading_tries = 0;
    TickSnapshot next;        // what the model shows after the first tick, from 16 ms on
    uint64_t next_generation = 1;
    std::vector<uint64_t> drawn;  // the markers the ticks at 16, 33, 50 ms and 2.1 s draw
};

TEST(SwitchHold, ASwitchWaitsForItsPicturesAtMostTwoSeconds) {
    const std::vector<HoldRow> rows = {
        {"pictures decoded already", 0, showing(scene_b, 2), 1, {2, 2, 2, 2}},
        {"pictures decoded after two asks", 2, showing(scene_b, 2), 1, {1, 1, 2, 2}},
        {"pictures that never come", 1000, showing(scene_b, 2), 1, {1, 1, 1, 2}},
        {"an edit on the same scene", 1000, showing(scene_a, 2), 1, {2, 2, 2, 2}},
        {"a collection opened anew", 1000, showing(scene_b, 2), 2, {2, 2, 2, 2}},
    };
    for (const HoldRow& row : rows) {
        SCOPED_TRACE(row.what);
        HoldRig rig;
        rig.renderer->loading_tries = row.loading_tries;
        EXPECT_EQ(rig.tick(showing(scene_a, 1), 0), 1u);
        std::vector<uint64_t> drawn;
        for (uint64_t ms : {16, 33, 50, 2100}) {
            drawn.push_back(rig.tick(row.next, ms, row.next_generation));
        }
        EXPECT_EQ(drawn, row.drawn);
        for (const Uuid& asked : rig.renderer->asked) {
            EXPECT_EQ(asked, scene_b);
        }
    }
}

TEST(SwitchHold, TheWaitingTicksDrawWhatWasShownAsMovingSoTheyTakeInThePictures) {
    HoldRig rig;
    rig.renderer->loading_tries = 1;
    TickSnapshot before = showing(scene_a, 1);
    before.animating = false;
    rig.tick(before, 0);
    const TickSnapshot waiting = hold_switch_for_pictures(rig.shared, showing(scene_b, 2), 1,
                                                          instant_from_ns(2'000'000'000), 0);
    EXPECT_EQ(waiting.main_program_scene, scene_a);
    EXPECT_TRUE(waiting.animating);
    EXPECT_FALSE(waiting.animating_cause.empty());
}

TEST(SwitchHold, WithoutARendererNothingWaits) {
    HoldRig rig;
    rig.shared.renderer_slot.lenient()->reset();
    rig.tick(showing(scene_a, 1), 0);
    EXPECT_EQ(rig.tick(showing(scene_b, 2), 16), 2u);
}

}  // namespace
}  // namespace tandra::clock
