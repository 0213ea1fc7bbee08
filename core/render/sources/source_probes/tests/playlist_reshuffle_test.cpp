#include "render/sources/source_probes/playlist_reshuffle.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::render {
namespace {

TEST(PlaylistReshuffle, TheNewOrderDoesNotOpenWithTheItemOnScreen) {
    // Shuffled under a seed, or in order (the item on screen is then the counter's).
    for (const std::optional<uint64_t> seed :
         {std::optional<uint64_t>(99), std::optional<uint64_t>()}) {
        for (uint64_t counter = 0; counter < 20; ++counter) {
            PlaylistPosition playlist{5, counter, seed};
            const uint32_t shown =
                *playlist_index(5, counter, true, seed.has_value(), seed.value_or(0));
            uint64_t next = 1;
            reshuffle_playlist(playlist, [&] { return next++ * 0x123456789ull; });
            ASSERT_TRUE(playlist.shuffle_seed);
            EXPECT_NE(shuffled_order(5, *playlist.shuffle_seed, 0).front(), shown) << counter;
        }
    }
}

TEST(PlaylistReshuffle, SeedsAreTriedEightTimesThenAnyFreshOneServes) {
    // Every tried seed opens with the avoided item: the ninth comes unchecked.
    std::vector<uint64_t> handed;
    uint64_t next = 0;
    const auto random = [&] {
        handed.push_back(next);
        return next++;
    };
    const uint64_t seed = new_playlist_seed(3, true, shuffled_order(3, 0, 0).front(), random);
    EXPECT_EQ(seed, handed.back());
    EXPECT_LE(handed.size(), 9u);
    for (size_t i = 0; i + 1 < handed.size(); ++i) {
        EXPECT_EQ(shuffled_order(3, handed[i], 0).front(), shuffled_order(3, 0, 0).front());
    }
    // Without shuffle, or with two items, the first fresh seed.
    next = 40;
    EXPECT_EQ(new_playlist_seed(5, false, 0, random), 40u);
    EXPECT_EQ(new_playlist_seed(2, true, 0, random), 41u);
    uint64_t same = 7;
    const auto constant = [&] { return same; };
    const uint32_t opens = shuffled_order(4, 7, 0).front();
    EXPECT_EQ(new_playlist_seed(4, true, opens, constant), 7u);  // nothing better exists
}

}  // namespace
}  // namespace tandra::render
