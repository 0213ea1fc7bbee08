// Loop passes, the end of a file that does not loop, and seeks that come faster than the decode
// thread serves them, on short clips.

#include <gtest/gtest.h>

#include <algorithm>

#include "media/player/media_player.h"
#include "media/test_media/test_media.h"
#include "player_clips.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

TEST(PlayerPasses, EachPassOfAShortLoopContinuesTheTimelineAndEightPassesAreKept) {
    TestFolder folder;
    const auto path = folder.path() / "short.mkv";
    write_test_media(path, {.frames = 5});  // 0.2 s
    auto opened = open_media_player(path.string(), {.loop = true});
    ASSERT_TRUE(opened);
    MediaPlayer& player = **opened;
    Played played;
    play_through(player, 0, 2.4, played);

    for (size_t n = 0; n < played.pictures.size(); ++n) {
        EXPECT_NEAR(played.pictures[n], static_cast<double>(n) * clip_frame_s, 1e-6) << n;
    }
    EXPECT_NEAR(static_cast<double>(played.sound.size()) / 96000.0, 2.4, 0.05);
    const auto at = player.position();
    ASSERT_TRUE(at);
    EXPECT_EQ(at->pass, 11u);
    EXPECT_NEAR(at->in_pass, 0.16, 1e-6);
    auto passes = player.shared()->passes.strict();
    EXPECT_EQ(passes->size(), pass_marks_kept);
    for (size_t n = 1; n < passes->size(); ++n) {
        EXPECT_EQ((*passes)[n].pass, (*passes)[n - 1].pass + 1);
        EXPECT_NEAR((*passes)[n].start - (*passes)[n - 1].start, 0.2, 1e-6);
    }
}

TEST(PlayerPasses, AFileThatDoesNotLoopEndsWhileItsLastPicturesWaitToBeShown) {
    TestFolder folder;
    const auto path = folder.path() / "three.mkv";
    write_test_media(path, {.frames = 3});
    auto opened = open_media_player(path.string());
    ASSERT_TRUE(opened);
    MediaPlayer& player = **opened;
    ASSERT_TRUE(poll_until([&] { return *player.shared()->ended.strict(); }));
    EXPECT_EQ(player.shared()->pictures.strict()->size(), 3u);
    EXPECT_FALSE(player.finished());
    Played played;
    play_through(player, 0, 0.12, played);
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(played.pictures.size(), 3u);
    EXPECT_FALSE(player.error());
}

TEST(PlayerPasses, OnlyTheNewestOfTwoQuickSeeksIsPlayed) {
    TestFolder folder;
    const auto path = folder.path() / "clip.mkv";
    write_player_clip(path);
    auto opened = open_media_player(path.string());
    ASSERT_TRUE(opened);
    MediaPlayer& player = **opened;
    player.seek(3);
    player.seek(7);
    Played played;
    play_through(player, 7, 7.2, played);
    ASSERT_FALSE(played.pictures.empty());
    EXPECT_NEAR(played.pictures.front(), 7, 1e-6);
    EXPECT_NEAR(played.lumas.front(), clip_luma(175), 3);
    EXPECT_TRUE(std::ranges::all_of(played.pictures, [](double t) { return t > 6.99; }));
    EXPECT_EQ(player.shared()->passes.strict()->front().generation, 2u);
}

}  // namespace
}  // namespace tandra
