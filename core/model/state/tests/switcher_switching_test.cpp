// Manual switches: where each step leads, and the "sources" text importers write.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/state/switcher_schedule.h"
#include "model/state/switcher_settings.h"
#include "model/state/switcher_switching.h"
#include "tests/switcher_fixtures.h"

namespace tandra {
namespace {

using testing::add_members;
using testing::add_switcher;

constexpr int64_t at = 1'700'000'000'000;

struct Studio {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    std::vector<Uuid> members;
    Uuid id;

    // A manual switcher of `n` members showing position `shown`.
    Studio(size_t n, uint64_t shown) {
        members = add_members(state, n);
        id = add_switcher(
            state, "Switcher", members,
            {{"mode", PropertyText{"manual"}}, {"start", static_cast<int64_t>(shown)}});
    }
};

TEST(SwitcherSwitching, EachStepLeadsWhereItSays) {
    struct Case {
        SwitchTo to;
        uint64_t index;
        uint64_t shown;
        uint64_t target;
    };
    const std::vector<Case> cases = {
        {SwitchTo::next, 0, 1, 2},     {SwitchTo::next, 0, 3, 0},
        {SwitchTo::previous, 0, 0, 3}, {SwitchTo::previous, 0, 2, 1},
        {SwitchTo::first, 0, 2, 0},    {SwitchTo::first, 0, 0, 0},
        {SwitchTo::last, 0, 1, 3},     {SwitchTo::index, 2, 0, 2},
        {SwitchTo::index, 4, 0, 3},    {SwitchTo::index, UINT64_MAX, 0, 3},
    };
    for (const Case& c : cases) {
        Studio studio(4, c.shown);
        const auto anchor = switch_step_target(studio.state, studio.id, c.to, c.index, at);
        ASSERT_TRUE(anchor);
        EXPECT_EQ(*anchor, (SwitcherAnchor{c.shown, c.target, at}))
            << static_cast<int>(c.to) << " from " << c.shown;
    }
}

TEST(SwitcherSwitching, RandomStepNeverStaysUnlessThereIsOneMember) {
    Studio single(1, 0);
    EXPECT_EQ(switch_step_target(single.state, single.id, SwitchTo::random, 0, at)->to, 0u);

    for (size_t n : {2u, 3u, 5u}) {
        Studio studio(n, 1);
        std::vector<bool> hit(n, false);
        for (int64_t t = at; t < at + 200; ++t) {
            const auto anchor = switch_step_target(studio.state, studio.id, SwitchTo::random, 0, t);
            ASSERT_TRUE(anchor);
            ASSERT_NE(anchor->to, 1u);
            ASSERT_LT(anchor->to, n);
            hit[anchor->to] = true;
            // The same instant always draws the same member.
            EXPECT_EQ(switch_step_target(studio.state, studio.id, SwitchTo::random, 0, t), anchor);
        }
        for (uint64_t p = 0; p < n; ++p) {
            EXPECT_EQ(hit[p], p != 1) << "n " << n << " position " << p;
        }
    }
}

TEST(SwitcherSwitching, TheSwitchStartsFromTheMemberOnShowAtItsInstant) {
    Studio studio(3, 0);
    studio.state.switcher_anchors =
        studio.state.switcher_anchors.set(studio.id, SwitcherAnchor{uint64_t{0}, 2, at - 10});
    EXPECT_EQ(switch_step_target(studio.state, studio.id, SwitchTo::next, 0, at),
              (SwitcherAnchor{uint64_t{2}, 0, at}));

    // A timer switcher counts from its epoch schedule: 5000 ms per member.
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const auto members = add_members(state, 3);
    const Uuid timer = add_switcher(state, "Timer", members);
    EXPECT_EQ(switch_step_target(state, timer, SwitchTo::next, 0, 5000 * 4 + 10),
              (SwitcherAnchor{uint64_t{1}, 2, 5000 * 4 + 10}));
}

TEST(SwitcherSwitching, NoTargetWithoutTheSwitcherOrItsMembers) {
    Studio studio(2, 0);
    EXPECT_FALSE(switch_step_target(studio.state, new_id(), SwitchTo::next, 0, at));
    const Uuid empty = add_switcher(studio.state, "Empty", {});
    EXPECT_FALSE(switch_step_target(studio.state, empty, SwitchTo::first, 0, at));
    EXPECT_FALSE(switch_step_target(studio.state, studio.members[0], SwitchTo::next, 0, at));
}

TEST(SwitcherSwitching, SourcesTextReadsBackAsTheSameList) {
    EXPECT_EQ(switcher_sources_text({}), "");
    Uuid a;
    a.bytes[0] = 0xAB;
    Uuid b;
    b.bytes[15] = 0x0C;
    const std::vector<Uuid> ids = {a, b, a};
    EXPECT_EQ(switcher_sources_text(ids),
              "ab000000-0000-0000-0000-000000000000,00000000-0000-0000-0000-00000000000c,"
              "ab000000-0000-0000-0000-000000000000");

    Studio studio(3, 0);
    const std::vector<Uuid> list = {studio.members[2], studio.members[0], studio.members[2]};
    testing::set_source_property(studio.state, studio.id, "sources",
                                 PropertyText{switcher_sources_text(list)});
    EXPECT_EQ(
        read_switcher_settings(studio.state, testing::source_of(studio.state, studio.id))->sources,
        list);
}

}  // namespace
}  // namespace tandra
