#include "render/frame/source_pass/playlist_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tandra::render {
namespace {

TEST(PlaylistOrder, PlainListsPlayInOrderAndEndWithoutLoop) {
    struct Case {
        uint64_t n;
        uint64_t k;
        bool loop;
        bool shuffle;
        std::optional<uint32_t> expected;
    };
    const Case cases[] = {
        {0, 0, true, false, std::nullopt}, {3, 2, false, false, 2u},
        {3, 3, false, false, std::nullopt}, {3, 4, true, false, 1u},
        {1, 7, true, true, 0u},             {2, 0, true, true, 0u},
        {2, 1, true, true, 1u},             {2, 2, true, true, 0u},
        {2, 3, true, true, 1u},             {5, 5, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playlist_index(c.n, c.k, c.loop, c.shuffle, 42), c.expected)
            << "n " << c.n << " k " << c.k;
    }
}

TEST(PlaylistOrder, TheRawShuffleFollowsTheSeededXorshift) {
    // n = 3, seed 0, cycle 0: x = 0x9E3779B97F4A7C15 | 1, two xorshift steps, j = x mod m.
    uint64_t x = 0x9E3779B97F4A7C15ull | 1;
    std::vector<uint32_t> expected{0, 1, 2};
    for (uint32_t m = 3; m >= 2; --m) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::swap(expected[m - 1], expected[x % m]);
    }
    EXPECT_EQ(shuffled_order(3, 0, 0), expected);
}

TEST(PlaylistOrder, EveryShuffledCyclePlaysEachItemOnceAndAvoidsTheLastThird) {
    for (uint32_t n : {3u, 4u, 7u, 12u}) {
        for (uint64_t seed : {0ull, 1ull, 0xDEADBEEFull, ~0ull}) {
            for (uint64_t cycle = 0; cycle < 6; ++cycle) {
                std::vector<uint32_t> played;
                for (uint64_t i = 0; i < n; ++i) {
                    played.push_back(*playlist_index(n, cycle * n + i, true, true, seed));
                }
                std::vector<uint32_t> sorted = played;
                std::sort(sorted.begin(), sorted.end());
                for (uint32_t i = 0; i < n; ++i) {
                    ASSERT_EQ(sorted[i], i) << "n " << n << " cycle " << cycle;
                }
                if (cycle == 0) {
                    continue;
                }
                std::set<uint32_t> last_tail;
                for (uint64_t i = n - n / 3; i < n; ++i) {
                    last_tail.insert(*playlist_index(n, (cycle - 1) * n + i, true, true, seed));
                }
                for (uint32_t i = 0; i < n / 3; ++i) {
                    EXPECT_FALSE(last_tail.contains(played[i]))
                        << "n " << n << " seed " << seed << " cycle " << cycle;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tandra::render
