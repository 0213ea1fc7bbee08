// Switchers on draw snapshots: the derived "source", "switch_from" and "switch_mix", the moving
// test of the program clock and the renderer's reading of a fade.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "model/dynamic/switcher_drawing.h"
#include "model/state/tests/switcher_fixtures.h"

namespace tandra {
namespace {

using testing::add_members;
using testing::add_switcher;
using testing::source_of;

struct Studio {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    std::vector<Uuid> members = add_members(state, 3);
    // Timer, 5000 ms per member, fading for 400 ms.
    Uuid id = add_switcher(state, "Switcher", members,
                           {{"transition", PropertyText{"fade"}}, {"transition_ms", int64_t{400}}});
};

const Value* prop(const Shared<ModelState>& state, const Uuid& id, std::string_view key) {
    return find_property(source_of(*state, id).props, key);
}

TEST(SwitcherDrawing, DerivesTheMemberOnShowAndTheFade) {
    Studio studio;
    const auto snapshot = share(studio.state);

    const auto steady = apply_switchers(snapshot, 5000 * 7 + 1000);  // 7 mod 3 = position 1
    ASSERT_NE(steady, snapshot);
    EXPECT_EQ(*prop(steady, studio.id, "source"), Value{PropertyNodeRef{studio.members[1]}});
    EXPECT_EQ(prop(steady, studio.id, "switch_from"), nullptr);
    EXPECT_EQ(prop(steady, studio.id, "switch_mix"), nullptr);
    EXPECT_EQ(prop(snapshot, studio.id, "source"), nullptr);  // the given snapshot is untouched
    // Only the switcher's record was copied.
    EXPECT_EQ(*steady->sources.find(studio.members[0]), *snapshot->sources.find(studio.members[0]));

    // Already right: the very same snapshot comes back, also a little later.
    EXPECT_EQ(apply_switchers(steady, 5000 * 7 + 1000), steady);
    EXPECT_EQ(apply_switchers(steady, 5000 * 7 + 4999), steady);

    const auto fading = apply_switchers(steady, 5000 * 8 + 200);
    ASSERT_NE(fading, steady);
    EXPECT_EQ(*prop(fading, studio.id, "source"), Value{PropertyNodeRef{studio.members[2]}});
    EXPECT_EQ(*prop(fading, studio.id, "switch_from"), Value{PropertyNodeRef{studio.members[1]}});
    EXPECT_EQ(*prop(fading, studio.id, "switch_mix"), Value{0.5});
    EXPECT_EQ(apply_switchers(fading, 5000 * 8 + 200), fading);
    const auto crossfade = switcher_crossfade(source_of(*fading, studio.id));
    ASSERT_TRUE(crossfade);
    EXPECT_EQ(crossfade->first, studio.members[1]);
    EXPECT_EQ(crossfade->second, 0.5F);

    // Once the fade is over both fade keys go.
    const auto after = apply_switchers(fading, 5000 * 8 + 400);
    EXPECT_EQ(*prop(after, studio.id, "source"), Value{PropertyNodeRef{studio.members[2]}});
    EXPECT_EQ(prop(after, studio.id, "switch_from"), nullptr);
    EXPECT_EQ(prop(after, studio.id, "switch_mix"), nullptr);
    EXPECT_FALSE(switcher_crossfade(source_of(*after, studio.id)));
}

TEST(SwitcherDrawing, AnEmptySwitcherShowsNothingAndNestedSwitchersAreSetTogether) {
    Studio studio;
    const Uuid empty = add_switcher(studio.state, "Empty", {});
    testing::set_source_property(studio.state, empty, "switch_from",
                                 PropertyNodeRef{studio.members[0]});
    testing::set_source_property(studio.state, empty, "switch_mix", 0.3);
    const Uuid outer = add_switcher(studio.state, "Outer", {studio.id, studio.members[0]},
                                    {{"mode", PropertyText{"manual"}}});
    const auto drawn = apply_switchers(share(studio.state), 1000);
    EXPECT_EQ(*prop(drawn, empty, "source"), Value{PropertyNodeRef{}});
    EXPECT_EQ(prop(drawn, empty, "switch_from"), nullptr);
    EXPECT_EQ(prop(drawn, empty, "switch_mix"), nullptr);
    EXPECT_EQ(*prop(drawn, outer, "source"), Value{PropertyNodeRef{studio.id}});
    EXPECT_EQ(*prop(drawn, studio.id, "source"), Value{PropertyNodeRef{studio.members[0]}});
    EXPECT_EQ(apply_switchers(drawn, 1000), drawn);
}

TEST(SwitcherDrawing, ASnapshotWithoutSwitchersComesBackAsItIs) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    add_members(state, 2);
    const auto snapshot = share(std::move(state));
    EXPECT_EQ(apply_switchers(snapshot, 123), snapshot);
}

TEST(SwitcherDrawing, MovingNearAChangeOrDuringAFade) {
    Studio studio;
    const int64_t w = switcher_motion_window_ms;
    EXPECT_FALSE(any_switcher_moving(studio.state, 5000 * 3 + 2500, w));
    EXPECT_TRUE(any_switcher_moving(studio.state, 5000 * 3 - 50, w));   // a change ahead
    EXPECT_TRUE(any_switcher_moving(studio.state, 5000 * 3 + 300, w));  // fading at t - w
    EXPECT_FALSE(any_switcher_moving(studio.state, 5000 * 3 + 471, w));

    // A manual switcher stands still; an empty one is never moving.
    ModelState still = new_collection(1920, 1080, 30, "Scene");
    add_switcher(still, "Manual", add_members(still, 2), {{"mode", PropertyText{"manual"}}});
    add_switcher(still, "Empty", {});
    EXPECT_FALSE(any_switcher_moving(still, 5000 * 3 - 50, w));
    EXPECT_FALSE(any_switcher_moving(still, std::numeric_limits<int64_t>::max(), w));
}

TEST(SwitcherDrawing, CrossfadeNeedsASwitcherAFromAndAMixBelowOne) {
    Source node;
    node.type_id = "tandra.switcher";
    const Uuid from = new_id();
    node.props.values = {{"switch_from", PropertyNodeRef{from}}, {"switch_mix", 0.25}};
    EXPECT_EQ(switcher_crossfade(node), (std::pair{from, 0.25F}));

    struct Case {
        const char* key;
        Value value;
    };
    for (const Case& c : std::vector<Case>{{"switch_mix", 1.0},
                                           {"switch_mix", 1.5},
                                           {"switch_mix", std::nan("")},
                                           {"switch_mix", int64_t{0}},
                                           {"switch_from", PropertyNodeRef{}},
                                           {"switch_from", PropertyText{uuid_text(from)}}}) {
        Source changed = node;
        changed.props.values.insert_or_assign(c.key, c.value);
        EXPECT_FALSE(switcher_crossfade(changed)) << c.key;
    }
    Source mirror = node;
    mirror.type_id = "tandra.mirror";
    EXPECT_FALSE(switcher_crossfade(mirror));
}

}  // namespace
}  // namespace tandra
