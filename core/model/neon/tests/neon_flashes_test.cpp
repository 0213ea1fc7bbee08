// The seeded flash events of a neon sign: stutters, light-ups and the lighting order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <vector>

#include "model/neon/neon_flashes.h"

namespace tandra {
namespace {

constexpr uint64_t seed7 = 0x59539a87a5dcbed1;  // neon_seed_for with "neon_seed" 7
constexpr int64_t first_slot = 1888888888;      // the slot of 1700000000000 ms

std::vector<int64_t> slots_with(const std::function<bool(int64_t)>& has, int64_t from,
                                int64_t count) {
    std::vector<int64_t> out;
    for (int64_t k = from; k < from + count; ++k) {
        if (has(k)) {
            out.push_back(k - from);
        }
    }
    return out;
}

TEST(NeonStutter, SeededSlotsGiveTheseExactEvents) {
    const NeonSettings s;
    EXPECT_EQ(
        slots_with([&](int64_t k) { return stutter(s, seed7, k).has_value(); }, first_slot, 40),
        (std::vector<int64_t>{0, 1, 8, 22, 26, 31, 35, 38}));
    const std::optional<Stutter> first = stutter(s, seed7, first_slot);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->start, 1699999999369);
    EXPECT_EQ(first->fall, 16.945962965702233);
    EXPECT_EQ(first->low, 63.37186870433887);
    EXPECT_EQ(first->rise, 30.66128780971915);
    EXPECT_EQ(first->depth, 0.4047732651233673f);
    EXPECT_EQ(first->pick, 6558738068436419120u);
    EXPECT_EQ(first->end(), 1699999999480);
}

TEST(NeonStutter, ColourCyclesAndHolidaysStutterOnlyInEvenSlots) {
    NeonSettings s;
    s.stutter = 1;
    for (ColorMode mode : {ColorMode::cycle, ColorMode::holiday}) {
        s.colors = mode;
        for (int64_t k = first_slot - 500; k < first_slot + 500; ++k) {
            if (k % 2 != 0) {
                EXPECT_FALSE(stutter(s, seed7, k)) << k;
            }
        }
    }
    s.colors = ColorMode::single;
    const auto odd = slots_with(
        [&](int64_t k) { return k % 2 != 0 && stutter(s, seed7, k).has_value(); }, 7, 200);
    EXPECT_FALSE(odd.empty());
    s.colors = ColorMode::cycle;
    EXPECT_FALSE(stutter(s, seed7, 7));
}

TEST(NeonStutter, EveryStutterStaysShortAndInsideItsSlot) {
    NeonSettings s;
    s.stutter = 1;
    int seen = 0;
    for (int64_t k = -2000; k < 2000; ++k) {
        const std::optional<Stutter> st = stutter(s, seed7, k);
        if (!st) {
            continue;
        }
        ++seen;
        EXPECT_GE(st->start, 900 * k);
        EXPECT_LT(st->start, 900 * k + 250);
        EXPECT_LE(st->end(), st->start + 199);
        EXPECT_GE(st->depth, 0.35f);
        EXPECT_LE(st->depth, 0.6f);
    }
    // stutter 1 is a chance of 0.6 per slot.
    EXPECT_GT(seen, 2200);
    EXPECT_LT(seen, 2600);
    s.stutter = 0;
    EXPECT_TRUE(slots_with([&](int64_t k) { return stutter(s, seed7, k).has_value(); }, -500, 1000)
                    .empty());
}

TEST(NeonLightUp, SeededSlotsGiveTheseExactEvents) {
    const NeonSettings s;
    EXPECT_EQ(
        slots_with([&](int64_t k) { return light_up(s, seed7, k).has_value(); }, first_slot, 80),
        (std::vector<int64_t>{2, 18, 24, 32, 44, 68, 72, 76}));
    const std::optional<LightUp> first = light_up(s, seed7, first_slot + 2);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->start, 1700000001070);
    EXPECT_EQ(first->rise, 118.99943706095118);
    EXPECT_EQ(first->hold, 590.3565017693844);
    EXPECT_EQ(first->fade, 521.9898743666794);
    EXPECT_EQ(first->pick, 8605671279763904487u);
    EXPECT_EQ(first->end(), 1700000002302);
}

TEST(NeonLightUp, OnlyEvenSlotsWithoutAStutterHereOrNext) {
    NeonSettings s;
    s.light_ups = 1;
    int seen = 0;
    for (int64_t k = -3000; k < 3000; ++k) {
        const std::optional<LightUp> l = light_up(s, seed7, k);
        if (!l) {
            continue;
        }
        ++seen;
        EXPECT_EQ(k % 2, 0);
        EXPECT_FALSE(stutter(s, seed7, k));
        EXPECT_FALSE(stutter(s, seed7, k + 1));
        EXPECT_GE(l->start, 900 * k);
        EXPECT_LT(l->start, 900 * k + 250);
        EXPECT_LE(l->end(), l->start + 1499);
    }
    EXPECT_GT(seen, 0);
    s.light_ups = 0;
    EXPECT_TRUE(slots_with([&](int64_t k) { return light_up(s, seed7, k).has_value(); }, -500, 1000)
                    .empty());
    // Without stutters every even slot may light up.
    s.light_ups = 1;
    s.stutter = 0;
    const auto lit =
        slots_with([&](int64_t k) { return light_up(s, seed7, k).has_value(); }, 0, 400);
    EXPECT_GT(lit.size(), 70u);
}

TEST(NeonLightingOrder, UnshuffledIsPartOrderShuffledIsAFixedPermutation) {
    EXPECT_EQ(lighting_order(false, 5, 123, 456), (std::vector<size_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(lighting_order(true, 0, 1, 2).empty());
    EXPECT_EQ(lighting_order(true, 1, 1, 2), (std::vector<size_t>{0}));
    EXPECT_EQ(lighting_order(true, 8, seed7 ^ 0x427572737421, 1700000000000),
              (std::vector<size_t>{5, 3, 6, 4, 7, 1, 0, 2}));
    EXPECT_EQ(lighting_order(true, 5, 0x1234, -5), (std::vector<size_t>{2, 3, 0, 4, 1}));
    for (int64_t t : {0, 1, 99999}) {
        std::vector<size_t> ranks = lighting_order(true, 30, seed7, t);
        std::sort(ranks.begin(), ranks.end());
        std::vector<size_t> all(30);
        std::iota(all.begin(), all.end(), size_t{0});
        EXPECT_EQ(ranks, all);
    }
    EXPECT_NE(lighting_order(true, 30, seed7, 0), lighting_order(true, 30, seed7, 1));
}

}  // namespace
}  // namespace tandra
