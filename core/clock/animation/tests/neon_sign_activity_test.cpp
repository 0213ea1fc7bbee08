#include "clock/animation/neon_sign_activity.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/neon/neon_timing.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::clock {
namespace {

using namespace tandra::testing;

using NeonRun = tandra::Run;

constexpr int64_t now = 1'700'000'000'000;

struct Case {
    const char* name;
    const char* type_id;
    bool look_on;
    double flicker;
    std::vector<NeonRun> runs;
    bool changes;
};

TEST(NeonSignActivity, ASignChangesWhileItShimmersOrARunPlays) {
    const Case cases[] = {
        {"shimmering text", "tandra.text", true, 0.35, {}, true},
        {"steady text", "tandra.text", true, 0.0, {}, false},
        {"look off", "tandra.text", false, 0.35, {}, false},
        {"a colour cannot wear the look", "tandra.color", true, 0.35, {}, false},
        {"steady picture igniting",
         "tandra.image",
         true,
         0.0,
         {NeonRun{NeonOp::ignite, now - 500, 2000, false}},
         true},
        {"steady timer ignited long ago",
         "tandra.timer",
         true,
         0.0,
         {NeonRun{NeonOp::ignite, now - 60000, 2000, false}},
         false},
        {"steady text waiting to ignite",
         "tandra.text",
         true,
         0.0,
         {NeonRun{NeonOp::power_down, now - 60000, 100, true},
          NeonRun{NeonOp::ignite, now + 5000, 2000, false}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(64, 36, 30, "Scene");
        const Uuid sign = add_source(state, "Sign", c.type_id);
        set_source_property(state, sign, "neon_sign", Value(c.look_on));
        set_source_property(state, sign, "neon_flicker", Value(c.flicker));
        set_source_property(state, sign, "neon_stutter", Value(0.0));
        set_source_property(state, sign, "neon_runs", runs_to_value(c.runs));
        EXPECT_EQ(neon_signs_change(state.sources, now), c.changes);
    }
}

}  // namespace
}  // namespace tandra::clock
