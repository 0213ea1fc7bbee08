// What the decode thread does with pictures beyond playing them in order: a cover picture shown
// for the whole sound and again after a seek, and pictures of an intra-only codec that would be
// late not decoded at all.

#include <gtest/gtest.h>

#include "media/player/media_player.h"
#include "media/test_media/test_media.h"
#include "player_clips.h"
#include "player_test_files.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

TEST(PlayerPictures, ACoverPictureIsShownOnceAndAgainAfterASeek) {
    TestFolder folder;
    const auto path = folder.path() / "song.mp4";
    write_cover_art_tone(path, 3);
    auto opened = open_media_player(path.string());
    ASSERT_TRUE(opened) << open_failure_text(opened.error());
    MediaPlayer& player = **opened;
    EXPECT_FALSE(player.has_video());
    EXPECT_TRUE(player.has_audio());

    const QueuedPicture* cover = nullptr;
    ASSERT_TRUE(poll_until([&] { return (cover = player.queue_peek(0)) != nullptr; }));
    EXPECT_EQ(cover->kind, PictureKind::rgba);
    EXPECT_EQ(cover->width, 16u);
    EXPECT_EQ(cover->height, 8u);
    EXPECT_EQ(cover->pts, 0);
    ASSERT_EQ(cover->rgba->size(), 16u * 8 * 4);
    EXPECT_NEAR((*cover->rgba)[0], 200, 2);
    EXPECT_EQ((*cover->rgba)[3], 255);

    // The position follows the sound.
    Played played;
    ASSERT_TRUE(hold_for_sound(player, 1, played));
    const auto at = player.position();
    ASSERT_TRUE(at);
    EXPECT_EQ(at->position, *player.audio_position());
    EXPECT_NEAR(tone_frequency(played.sound, 0, 48000), clip_tone_hz, 5);

    player.seek(2);
    const QueuedPicture* again = nullptr;
    ASSERT_TRUE(poll_until([&] { return (again = player.queue_peek(2)) != nullptr; }));
    EXPECT_EQ(again->pts, 2);
    EXPECT_EQ(again->width, 16u);
}

TEST(PlayerPictures, IntraOnlyPicturesThatWouldBeLateAreNotDecoded) {
    TestFolder folder;
    const auto path = folder.path() / "frames.mkv";
    write_intra_clip(path, 8);
    auto opened = open_media_player(path.string());
    ASSERT_TRUE(opened) << open_failure_text(opened.error());
    MediaPlayer& player = **opened;
    Played played;
    ASSERT_TRUE(hold_for_picture(player, 0.001, played));
    (void)player.take_stats();

    // The renderer jumps 5 s on: what lies before is skipped, not decoded and thrown away.
    ASSERT_TRUE(hold_for_picture(player, 5.001, played));
    EXPECT_NEAR(played.pictures.back(), 5, 1e-6);
    EXPECT_NEAR(played.lumas.back(), clip_luma(125), 3);
    const PlaybackStats stats = player.take_stats();
    EXPECT_GE(stats.dropped, 100u);
    EXPECT_LE(stats.late, 5u);
    EXPECT_FALSE(player.error());
}

}  // namespace
}  // namespace tandra
