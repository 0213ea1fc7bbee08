// A switcher's schedule: the four orders, timer stepping, fades and manual anchors.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "model/state/switcher_hash.h"
#include "model/state/switcher_schedule.h"
#include "tests/switcher_fixtures.h"

namespace tandra {
namespace {

constexpr int64_t int64_min = std::numeric_limits<int64_t>::min();
constexpr int64_t int64_max = std::numeric_limits<int64_t>::max();

Uuid id_one() {
    Uuid id;
    id.bytes[15] = 1;
    return id;
}

SwitcherSettings settings_of(size_t members, SwitcherOrder order,
                             SwitcherMode mode = SwitcherMode::timer) {
    SwitcherSettings s;
    s.sources.assign(members, Uuid{});
    s.id = id_one();
    s.order = order;
    s.mode = mode;
    return s;
}

std::vector<uint64_t> steps(const SwitcherSettings& s, int64_t first, int64_t count) {
    std::vector<uint64_t> out;
    for (int64_t k = first; k < first + count; ++k) {
        out.push_back(order_index_at(s, 0, k));
    }
    return out;
}

TEST(SwitcherSchedule, HashesAndOrdersGiveTheirCheckValues) {
    EXPECT_EQ(mix64(1), 0x5692161d100b05e5u);
    EXPECT_EQ(switcher_seed(id_one()), 1u);
    Uuid halves;
    halves.bytes[7] = 1;   // hi = 1
    halves.bytes[15] = 2;  // lo = 2
    EXPECT_EQ(switcher_seed(halves), (uint64_t{1} << 29) ^ 2);

    EXPECT_EQ(steps(settings_of(5, SwitcherOrder::random), 0, 12),
              (std::vector<uint64_t>{0, 3, 4, 1, 4, 0, 1, 2, 0, 1, 0, 1}));
    EXPECT_EQ(steps(settings_of(5, SwitcherOrder::shuffle), 0, 10),
              (std::vector<uint64_t>{0, 4, 3, 2, 1, 0, 4, 3, 1, 2}));
}

TEST(SwitcherSchedule, NextAndPreviousWrapBothWays) {
    const auto next = settings_of(3, SwitcherOrder::next);
    const auto previous = settings_of(3, SwitcherOrder::previous);
    EXPECT_EQ(order_index_at(next, 1, 4), 2u);
    EXPECT_EQ(order_index_at(next, 1, -4), 0u);
    EXPECT_EQ(order_index_at(previous, 1, 4), 0u);
    EXPECT_EQ(order_index_at(previous, 1, -4), 2u);
    EXPECT_EQ(order_index_at(next, 7, 0), 1u);              // the base is taken modulo the count
    EXPECT_EQ(order_index_at(next, 0, int64_min), 1u);      // -2^63 mod 3 = 1
    EXPECT_EQ(order_index_at(previous, 0, int64_max), 2u);  // -(2^63 - 1) mod 3 = 2
}

TEST(SwitcherSchedule, SmallListsNeedNoHashing) {
    for (SwitcherOrder order : {SwitcherOrder::next, SwitcherOrder::previous, SwitcherOrder::random,
                                SwitcherOrder::shuffle}) {
        const auto one = settings_of(1, order);
        const auto none = settings_of(0, order);
        for (int64_t k : {int64_min, int64_t{-1}, int64_t{0}, int64_t{5}, int64_max}) {
            EXPECT_EQ(order_index_at(one, 3, k), 0u);
            EXPECT_EQ(order_index_at(none, 3, k), 0u);
        }
    }
    for (SwitcherOrder order : {SwitcherOrder::random, SwitcherOrder::shuffle}) {
        EXPECT_EQ(steps(settings_of(2, order), 0, 5), (std::vector<uint64_t>{0, 1, 0, 1, 0}));
        EXPECT_EQ(order_index_at(settings_of(2, order), 1, -1), 0u);
    }
}

TEST(SwitcherSchedule, RandomNeverRepeatsAndShuffleShowsEveryMemberOncePerCycle) {
    for (size_t n : {3u, 4u, 7u}) {
        const auto random = settings_of(n, SwitcherOrder::random);
        const auto shuffle = settings_of(n, SwitcherOrder::shuffle);
        // Across block edges of the random chain, and for negative steps and the extremes.
        for (int64_t first : {int64_t{-200}, int64_t{0}, int64_min, int64_max - 200}) {
            uint64_t before = order_index_at(random, 2, first);
            for (int64_t k = first + 1; k < first + 200; ++k) {
                const uint64_t now = order_index_at(random, 2, k);
                ASSERT_LT(now, n);
                ASSERT_NE(now, before) << "n " << n << " step " << k;
                before = now;
            }
        }
        EXPECT_EQ(order_index_at(random, 2, 0), 2u);
        EXPECT_EQ(order_index_at(shuffle, 2, 0), 2u);
        for (int64_t cycle : {int64_t{-3}, int64_t{0}, int64_t{1}, int64_t{40}}) {
            std::set<uint64_t> seen;
            const int64_t first = cycle * static_cast<int64_t>(n);
            for (int64_t k = first; k < first + static_cast<int64_t>(n); ++k) {
                seen.insert(order_index_at(shuffle, 0, k));
            }
            EXPECT_EQ(seen.size(), n);
            EXPECT_NE(order_index_at(shuffle, 0, first), order_index_at(shuffle, 0, first - 1));
        }
        EXPECT_LT(order_index_at(shuffle, 0, int64_min), n);
        EXPECT_LT(order_index_at(shuffle, 0, int64_max), n);
    }
}

TEST(SwitcherSchedule, TimerCountsWholeIntervalsSinceTheEpoch) {
    auto s = settings_of(3, SwitcherOrder::next);
    const int64_t v = 3 * 113'000 + 1;
    const int64_t t = 5000 * v + 2500;
    auto pos = switcher_position_at(s, std::nullopt, t);
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->to, 1u);
    EXPECT_EQ(pos->since_ms, 5000 * v);
    EXPECT_FALSE(pos->fading);
    EXPECT_EQ(pos->mix, 1.0F);
    s.order = SwitcherOrder::previous;
    EXPECT_EQ(switcher_position_at(s, std::nullopt, t)->to, 2u);

    s.start = 7;  // 7 mod 3
    EXPECT_EQ(switcher_position_at(s, std::nullopt, 4999)->to, 1u);
    EXPECT_EQ(switcher_position_at(s, std::nullopt, -1'000'000)->to, 1u);
    EXPECT_FALSE(switcher_position_at(settings_of(0, SwitcherOrder::next), std::nullopt, t));
}

TEST(SwitcherSchedule, FadesEaseInAndOutAndEndOnTime) {
    auto s = settings_of(3, SwitcherOrder::next);
    s.transition_ms = 400;
    const int64_t since = 5000 * 10;
    struct Case {
        int64_t into;
        bool fading;
        float mix;
    };
    for (const Case& c : std::vector<Case>{{0, true, 0.0F},
                                           {100, true, 0.15625F},
                                           {200, true, 0.5F},
                                           {399, true, -1},
                                           {400, false, 1.0F}}) {
        const auto pos = switcher_position_at(s, std::nullopt, since + c.into);
        ASSERT_TRUE(pos);
        EXPECT_EQ(pos->fading, c.fading) << c.into;
        EXPECT_EQ(pos->to, 1u);
        if (c.mix >= 0) {
            EXPECT_FLOAT_EQ(pos->mix, c.mix) << c.into;
        }
        if (c.fading) {
            EXPECT_EQ(pos->from, 0u);
        }
    }
    // One member never fades; neither does a timer at its first interval without an anchor.
    auto single = settings_of(1, SwitcherOrder::next);
    single.transition_ms = 400;
    EXPECT_FALSE(switcher_position_at(single, std::nullopt, since + 100)->fading);
    EXPECT_FALSE(switcher_position_at(s, std::nullopt, 100)->fading);
}

TEST(SwitcherSchedule, AManualSwitchRestartsTheTimerCount) {
    auto s = settings_of(3, SwitcherOrder::next);
    s.transition_ms = 300;
    const SwitcherAnchor anchor{uint64_t{0}, 2, 1'000'123};
    auto pos = switcher_position_at(s, anchor, 1'000'223);
    EXPECT_EQ(pos->to, 2u);
    EXPECT_TRUE(pos->fading);
    EXPECT_EQ(pos->from, 0u);
    EXPECT_EQ(pos->since_ms, 1'000'123);

    EXPECT_EQ(switcher_position_at(s, anchor, 1'005'122)->to, 2u);
    pos = switcher_position_at(s, anchor, 1'005'123);
    EXPECT_EQ(pos->to, 0u);
    EXPECT_EQ(pos->since_ms, 1'005'123);
    EXPECT_TRUE(pos->fading);
    EXPECT_EQ(pos->from, 2u);

    // A clock set back before the switch shows the member switched to, with no fade.
    pos = switcher_position_at(s, anchor, 1'000'000);
    EXPECT_EQ(pos->to, 2u);
    EXPECT_FALSE(pos->fading);
    // An anchor with no `from` starts no fade.
    EXPECT_FALSE(
        switcher_position_at(s, SwitcherAnchor{std::nullopt, 2, 1'000'123}, 1'000'223)->fading);
}

TEST(SwitcherSchedule, MediaEndAndManualModesMoveOnlyBySwitches) {
    for (SwitcherMode mode : {SwitcherMode::media_end, SwitcherMode::manual}) {
        auto s = settings_of(3, SwitcherOrder::next, mode);
        s.start = 4;
        s.transition_ms = 300;
        auto pos = switcher_position_at(s, std::nullopt, 1'700'000'000'000);
        EXPECT_EQ(pos->to, 1u);
        EXPECT_EQ(pos->since_ms, 0);
        EXPECT_FALSE(pos->fading);

        const SwitcherAnchor anchor{uint64_t{1}, 5, 1'000'000};  // 5 mod 3
        pos = switcher_position_at(s, anchor, 1'000'150);
        EXPECT_EQ(pos->to, 2u);
        EXPECT_EQ(pos->since_ms, 1'000'000);
        EXPECT_TRUE(pos->fading);
        EXPECT_FLOAT_EQ(pos->mix, 0.5F);
        EXPECT_FALSE(switcher_position_at(s, anchor, 999'999)->fading);
        pos = switcher_position_at(s, anchor, 1'700'000'000'000);
        EXPECT_EQ(pos->to, 2u);
        EXPECT_FALSE(pos->fading);
    }
}

TEST(SwitcherSchedule, AFadeFromAMemberNoLongerListedEndsAtOnce) {
    auto s = settings_of(2, SwitcherOrder::next, SwitcherMode::manual);
    s.transition_ms = 300;
    const auto pos = switcher_position_at(s, SwitcherAnchor{uint64_t{4}, 0, 1000}, 1100);
    ASSERT_TRUE(pos);
    EXPECT_FALSE(pos->fading);
    EXPECT_EQ(pos->mix, 1.0F);
}

TEST(SwitcherSchedule, StateUsesTheSwitchersAnchorInTheSnapshot) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const auto members = testing::add_members(state, 3);
    const Uuid id =
        testing::add_switcher(state, "Switcher", members, {{"mode", PropertyText{"manual"}}});
    auto now = switcher_state_at(state, testing::source_of(state, id), 5000);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->first.sources, members);
    EXPECT_EQ(now->second.to, 0u);

    state.switcher_anchors = state.switcher_anchors.set(id, SwitcherAnchor{uint64_t{0}, 2, 10});
    now = switcher_state_at(state, testing::source_of(state, id), 5000);
    EXPECT_EQ(now->second.to, 2u);

    const Uuid empty = testing::add_switcher(state, "Empty", {});
    EXPECT_FALSE(switcher_state_at(state, testing::source_of(state, empty), 5000));
    EXPECT_FALSE(switcher_state_at(state, testing::source_of(state, members[0]), 5000));
}

}  // namespace
}  // namespace tandra
