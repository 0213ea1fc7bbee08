// The clip wall's clip schedule: clip order, weights, the regular and rare split, every tile's
// clip over time, and the start offsets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/clip_wall/clip_wall_schedule.h"

namespace tandra {
namespace {

constexpr double wide = 16.0 / 9.0;
constexpr int64_t t0 = 1'700'000'000'000;

std::vector<uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

ClipWallSettings still_grid(uint32_t cols = 6, uint32_t rows = 5) {
    ClipWallSettings s;
    s.tiling = WallTiling::grid;
    s.cols = cols;
    s.rows = rows;
    s.drift_speed = 0;
    return s;
}

ClipSplit regular_clips(size_t n) {
    return split_clips(std::vector<double>(n, 1.0));
}

TEST(ClipWallSchedule, HashesAreTheStandardOnes) {
    // SipHash-1-3 with a zero key, as reference implementations give it.
    EXPECT_EQ(siphash13(bytes_of("\xff")), 3476900567878811119ull);
    EXPECT_EQ(siphash13(bytes_of("clips/a.mp4\xff")), 7533445328018265355ull);
    EXPECT_EQ(siphash13(bytes_of("abcdefgh\xff")), 6689927370435554326ull);
    // The first SplitMix64 output for seed 0.
    EXPECT_EQ(splitmix(0), 0xe220a8397b1dcdafull);
}

TEST(ClipWallSchedule, OrdersClipsByNameDateOrSeededShuffle) {
    const std::vector<WallClip> clips = {{"b.mp4", 1}, {"B.mp4", 3}, {"a.mp4", 3}, {"C.mp4", 0}};
    const auto paths = [](const std::vector<WallClip>& list) {
        std::vector<std::string> out;
        for (const WallClip& c : list) {
            out.push_back(c.path);
        }
        return out;
    };
    EXPECT_EQ(paths(order_clips(clips, ClipOrder::name, 1)),
              (std::vector<std::string>{"a.mp4", "B.mp4", "b.mp4", "C.mp4"}));
    EXPECT_EQ(paths(order_clips(clips, ClipOrder::date, 1)),
              (std::vector<std::string>{"C.mp4", "b.mp4", "a.mp4", "B.mp4"}));
    const auto shuffled = order_clips(clips, ClipOrder::shuffle, 0);
    EXPECT_EQ(order_clips(clips, ClipOrder::shuffle, 0), shuffled);
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), clips.begin()));
    EXPECT_TRUE(order_clips({}, ClipOrder::shuffle, 9).empty());
}

TEST(ClipWallSchedule, WeightsComeFromClipThenTopFolderEntries) {
    ClipWallSettings s;
    s.folder = "D:\\wall\\";
    s.folder_often = {{"intro", Often::rarely}};
    EXPECT_DOUBLE_EQ(clip_weight(s, "D:\\wall\\intro\\a.mp4"), 0.1);
    EXPECT_DOUBLE_EQ(clip_weight(s, "D:/wall/b.mp4"), 1.0);
    s.clip_often = {{"intro/a.mp4", Often::often}};
    EXPECT_DOUBLE_EQ(clip_weight(s, "D:/wall//intro/a.mp4"), 0.5);
    // Outside the folder only the file name counts.
    EXPECT_DOUBLE_EQ(clip_weight(s, "E:/other/intro/a.mp4"), 1.0);
    EXPECT_EQ(relative_clip_path("D:/wall", "D:/wallpaper/x.mp4"), "x.mp4");
    const std::vector<std::string> paths = {"D:/wall/intro/a.mp4", "D:/wall/intro/b.mp4"};
    EXPECT_EQ(clip_weights(s, paths), (std::vector<double>{0.5, 0.1}));
}

TEST(ClipWallSchedule, SplitsRegularAndRareClips) {
    const ClipSplit mixed = split_clips(std::vector<double>{0.5, 0.1, 0.5, 0.0, -1.0});
    EXPECT_EQ(mixed.regular, (std::vector<size_t>{0, 2}));
    ASSERT_EQ(mixed.rare.size(), 1u);
    EXPECT_EQ(mixed.rare[0].clip, 1u);
    EXPECT_DOUBLE_EQ(mixed.rare[0].relative, 0.2);
    // All "rarely": every clip is regular.
    const ClipSplit all_rare = split_clips(std::vector<double>{0.1, 0.1, 0.1});
    EXPECT_EQ(all_rare.regular.size(), 3u);
    EXPECT_TRUE(all_rare.rare.empty());
    EXPECT_TRUE(split_clips(std::vector<double>{0.0}).regular.empty());
}

TEST(ClipWallSchedule, FoldersAndSlotSpreading) {
    const OftenMap folders = {{"", Often::often},
                              {".", Often::often},
                              {"..", Often::often},
                              {"a b", Often::rarely},
                              {"x/y", Often::rarely}};
    EXPECT_EQ(plain_folder_names(folders), (std::vector<std::string>{"", "a b"}));
    EXPECT_EQ(spread_slots(8, 4, 3, 1, 0, 3), (std::vector<int64_t>{3, 5, 7, 1}));
    EXPECT_EQ(spread_slots(8, 4, 3, 2, 0, 3), (std::vector<int64_t>{6, 10, 14, 2}));
    EXPECT_EQ(spread_slots(0, 0, 0, 1, 0, 1), (std::vector<int64_t>{0, 0}));
}

TEST(ClipWallSchedule, WithoutReshufflesEachTileKeepsItsClip) {
    const ClipWallSettings s = still_grid();
    const WallGrid g = wall_grid(s, wide, 1.0, 1080);
    const ClipSplit three = regular_clips(3);
    // Six columns, three clips: each row starts one clip further on.
    for (auto [tile, clip] : {std::pair{1u, 0u}, {2u, 1u}, {7u, 1u}, {13u, 2u}, {14u, 0u}}) {
        for (int64_t now : {int64_t{0}, t0, t0 + 99'999'999}) {
            EXPECT_EQ(tile_clip(s, g, tile, three, now), (TileClip{clip, std::nullopt, 0.0f}))
                << tile;
        }
    }
    EXPECT_FALSE(tile_clip(s, g, 0, three, t0));
    // Past the 30 tiles of the pattern a number wraps around.
    EXPECT_EQ(tile_clip(s, g, 31, three, t0), tile_clip(s, g, 1, three, t0));
    EXPECT_EQ(tile_clip(s, g, 37, three, t0), tile_clip(s, g, 7, three, t0));
    EXPECT_FALSE(tile_clip(s, g, 1, split_clips(std::vector<double>{}), t0));
}

TEST(ClipWallSchedule, OnePressMovesEveryTileOnOnceWithACrossFade) {
    for (size_t d : {2u, 5u, 6u, 7u}) {
        ClipWallSettings s = still_grid();
        s.state.reshuffles = 1;
        s.state.reshuffle_at_ms = t0;
        s.state.press_ms = {t0};
        const WallGrid g = wall_grid(s, wide, 1.0, 1080);
        const ClipSplit clips = regular_clips(d);
        // The largest stride up to d/2 + 1 sharing no divisor with d.
        const size_t stride = d == 5 ? 3 : d == 7 ? 4 : 1;
        const auto before = tile_clip(s, g, 1, clips, t0 - 1);
        const auto after = tile_clip(s, g, 1, clips, t0 + 700 + 800);
        ASSERT_TRUE(before && after);
        EXPECT_EQ(before->clip, 0u) << d;
        EXPECT_EQ(after->clip, stride % d) << d;
        EXPECT_FALSE(after->previous);
        for (uint32_t tile = 1; tile <= 30; ++tile) {
            int changes = 0;
            bool faded = false;
            size_t last = tile_clip(s, g, tile, clips, t0 - 1)->clip;
            for (int64_t dt = 0; dt <= 1600; dt += 20) {
                const TileClip now = *tile_clip(s, g, tile, clips, t0 + dt);
                changes += now.clip != last ? 1 : 0;
                faded = faded || (now.previous && now.previous_weight > 0.0f);
                last = now.clip;
            }
            EXPECT_EQ(changes, 1) << tile;
            EXPECT_TRUE(faded) << tile;
        }
    }
}

TEST(ClipWallSchedule, AutomaticReshuffleChangesEachTileOncePerPeriod) {
    ClipWallSettings s = still_grid();
    s.reshuffle_s = 10;
    const WallGrid g = wall_grid(s, wide, 1.0, 1080);
    const ClipSplit clips = regular_clips(5);
    for (uint32_t tile : {1u, 9u, 30u}) {
        int changes = 0;
        size_t last = tile_clip(s, g, tile, clips, t0)->clip;
        for (int64_t dt = 100; dt <= 30'000; dt += 100) {
            const size_t now = tile_clip(s, g, tile, clips, t0 + dt)->clip;
            changes += now != last ? 1 : 0;
            last = now;
        }
        EXPECT_EQ(changes, 3) << tile;
    }
}

TEST(ClipWallSchedule, RareClipsShowInOneTileAtATimeAndKeepTheirGap) {
    ClipWallSettings s = still_grid();
    s.rare_gap_s = 0;
    const WallGrid g = wall_grid(s, wide, 1.0, 1080);
    // Clip 3 is rare; with a high weight it shows on most of its slots.
    const ClipSplit split = split_clips(std::vector<double>{1.0, 1.0, 1.0, 0.9});
    ASSERT_EQ(split.rare.size(), 1u);
    const auto showings = [&](const ClipWallSettings& settings, int64_t now) {
        int shown = 0;
        for (uint32_t tile = 1; tile <= 30; ++tile) {
            shown += tile_clip(settings, g, tile, split, now)->clip == 3 ? 1 : 0;
        }
        return shown;
    };
    int presses_with_rare = 0;
    int64_t last_showing = -1;
    int64_t closest = INT64_MAX;
    ClipWallSettings gapped = s;
    gapped.rare_gap_s = 25;
    for (uint32_t press = 1; press <= 40; ++press) {
        const int64_t at = t0 + int64_t{press} * 10'000;
        s.state.reshuffles = gapped.state.reshuffles = press;
        s.state.reshuffle_at_ms = gapped.state.reshuffle_at_ms = at;
        s.state.press_ms.push_back(at);
        gapped.state.press_ms.push_back(at);
        const int shown = showings(s, at + 2000);
        EXPECT_LE(shown, 1) << press;
        presses_with_rare += shown;
        if (showings(gapped, at + 2000) > 0) {
            if (last_showing >= 0) {
                closest = std::min(closest, at - last_showing);
            }
            last_showing = at;
        }
    }
    EXPECT_GT(presses_with_rare, 5);
    // The rare clip's showings stay at least 25 s apart (two presses are 10 s apart).
    EXPECT_GE(closest, 30'000);
}

TEST(ClipWallSchedule, AutomaticRareClipsComeOneTileAtATime) {
    ClipWallSettings s = still_grid();
    s.reshuffle_s = 10;
    s.rare_gap_s = 60;
    const WallGrid g = wall_grid(s, wide, 1.0, 1080);
    const ClipSplit split = split_clips(std::vector<double>{1.0, 1.0, 1.0, 0.5});
    int64_t first_seen = -1;
    int64_t last_seen = -1;
    int64_t shortest_pause = INT64_MAX;
    for (int64_t dt = 0; dt < 3'600'000; dt += 1000) {
        int showing = 0;
        for (uint32_t tile = 1; tile <= 30; ++tile) {
            showing += tile_clip(s, g, tile, split, t0 + dt)->clip == 3 ? 1 : 0;
        }
        EXPECT_LE(showing, 1) << dt;
        if (showing > 0) {
            if (last_seen >= 0 && dt - last_seen > 1000) {
                shortest_pause = std::min(shortest_pause, dt - last_seen);
            }
            first_seen = first_seen < 0 ? dt : first_seen;
            last_seen = dt;
        }
    }
    EXPECT_GE(first_seen, 0);
    // Between two showings of the rare clip lies at least rare_gap_s.
    EXPECT_GE(shortest_pause, 60'000);
}

TEST(ClipWallSchedule, StartOffsets) {
    ClipWallSettings s;
    EXPECT_EQ(start_offset_ms(s, "a.mp4"), 0);
    s.random_start = true;
    const int64_t a = start_offset_ms(s, "a.mp4");
    EXPECT_EQ(start_offset_ms(s, "a.mp4"), a);
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 60000);
    EXPECT_EQ(a, static_cast<int64_t>(splitmix(siphash13(bytes_of("a.mp4\xff")) ^ 1) % 60000));
}

}  // namespace
}  // namespace tandra
