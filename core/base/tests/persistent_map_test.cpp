#include "base/persistent_map.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tandra {
namespace {

using Map = PersistentMap<int, std::string>;
using Model = std::map<int, std::string>;

static_assert(std::forward_iterator<Map::const_iterator>);

// Everything a caller can observe: order, size, find, and the AVL height bound.
void expect_same(const Map& map, const Model& model) {
    ASSERT_EQ(map.size(), model.size());
    ASSERT_EQ(map.empty(), model.empty());
    ASSERT_TRUE(std::equal(map.begin(), map.end(), model.begin(), model.end()));
    ASSERT_LE(map.height(), 1.45 * std::log2(map.size() + 2.0));
}

TEST(PersistentMap, RandomEditsMatchStdMapAndLeaveSnapshotsUnchanged) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> key_of(0, 400);
    std::uniform_int_distribution<int> op_of(0, 9);
    Map map;
    Model model;
    std::vector<std::pair<Map, Model>> snapshots;

    for (int step = 0; step < 4000; ++step) {
        int key = key_of(rng);
        std::string value = "value " + std::to_string(step) + " padded beyond the small buffer";
        int op = op_of(rng);
        if (op < 5) {
            bool inserted = model.insert_or_assign(key, value).second;
            ASSERT_EQ(map.insert_or_assign(key, value), inserted);
        } else if (op < 7) {
            map = map.set(key, value);  // the old map is released while the new one shares it
            model[key] = value;
        } else if (op < 9) {
            bool removed = model.erase(key) == 1;
            ASSERT_EQ(map.remove(key), removed);
        } else {
            map = std::move(map).erase(key);
            model.erase(key);
        }
        ASSERT_NO_FATAL_FAILURE(expect_same(map, model));

        int probe = key_of(rng);
        const std::string* found = map.find(probe);
        auto it = model.find(probe);
        ASSERT_EQ(found != nullptr, it != model.end());
        if (found) {
            ASSERT_EQ(*found, it->second);
        }
        ASSERT_EQ(map.contains(probe), found != nullptr);
        ASSERT_EQ(std::distance(map.lower_bound(probe), map.end()),
                  std::distance(model.lower_bound(probe), model.end()));

        if (step % 97 == 0)
            snapshots.emplace_back(map, model);
    }
    for (const auto& [old_map, old_model] : snapshots) {
        ASSERT_NO_FATAL_FAILURE(expect_same(old_map, old_model));
    }
}

TEST(PersistentMap, EditsToACopyNeverShowInTheOriginal) {
    Map original;
    for (int k = 0; k < 64; ++k)
        original.insert_or_assign(k, "v" + std::to_string(k));
    const Map before = original;
    const std::string* held = original.find(10);

    Map copy = original;
    copy.insert_or_assign(10, "changed");
    copy.insert_or_assign(100, "new");
    copy.remove(20);
    Map derived = copy.set(30, "derived").erase(40);

    EXPECT_EQ(original, before);
    EXPECT_EQ(*held, "v10");
    EXPECT_EQ(*original.find(20), "v20");
    EXPECT_FALSE(original.contains(100));
    EXPECT_EQ(*copy.find(30), "v30");
    EXPECT_TRUE(copy.contains(40));
    EXPECT_EQ(*derived.find(10), "changed");
    EXPECT_EQ(derived.size(), 63u);

    // And the other way: editing the original in place leaves the copies alone.
    original.insert_or_assign(50, "original only");
    EXPECT_EQ(*copy.find(50), "v50");
    EXPECT_EQ(*derived.find(50), "v50");
}

TEST(PersistentMap, EqualityComparesEntriesNotHistory) {
    Map ascending;
    Map descending;
    for (int k = 0; k < 100; ++k)
        ascending.insert_or_assign(k, "x");
    for (int k = 99; k >= 0; --k)
        descending = descending.set(k, "x");
    EXPECT_EQ(ascending, descending);
    EXPECT_NE(ascending, descending.set(5, "y"));
    EXPECT_NE(ascending, descending.erase(5));
    EXPECT_EQ(Map(), Map().set(1, "x").erase(1));
}

// Sorted inserts make a plain search tree a list. Keeping only the keys 2^j - 1 and 2^j (the
// left spine of the full tree and one key beside each spine node) leaves a chain of height 12
// unless removals rebalance too.
TEST(PersistentMap, StaysBalancedUnderSortedInsertsAndRemovals) {
    Map map;
    Model model;
    for (int k = 0; k < 4095; ++k) {
        map.insert_or_assign(k, "");
        model[k];
        ASSERT_NO_FATAL_FAILURE(expect_same(map, model));
    }
    for (int k = 0; k < 4095; ++k) {
        bool kept = k == 0 || std::has_single_bit(static_cast<unsigned>(k)) ||
                    std::has_single_bit(static_cast<unsigned>(k + 1));
        if (kept)
            continue;
        map.remove(k);
        model.erase(k);
    }
    expect_same(map, model);
}

TEST(PersistentMap, OrdersSixteenByteIdsByTheirBytes) {
    using Id = std::array<std::uint8_t, 16>;
    Id low{};
    Id mid{};
    Id high{};
    mid[15] = 0xff;  // a late byte matters less than any earlier one
    high[0] = 0x01;
    PersistentMap<Id, int> ids = PersistentMap<Id, int>().set(high, 3).set(low, 1).set(mid, 2);
    std::vector<int> order;
    for (const auto& [id, value] : ids)
        order.push_back(value);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace tandra
