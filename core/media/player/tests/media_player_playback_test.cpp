// The player on a real 10 s clip: it plays every picture in order with its sound resampled to
// 48 kHz stereo, loops, seeks, and plays at another speed with the tone at its own pitch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "media/player/media_player.h"
#include "media/test_media/test_media.h"
#include "media/test_tones/test_tones.h"
#include "player_clips.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

class PlayerPlayback : public ::testing::Test {
  protected:
    void SetUp() override {
        clip_ = folder_.path() / "clip.mkv";
        write_player_clip(clip_);
    }

    std::unique_ptr<MediaPlayer> open(bool loop) {
        auto player = open_media_player(clip_.string(), {.loop = loop});
        EXPECT_TRUE(player) << (player ? "" : open_failure_text(player.error()));
        return player ? std::move(*player) : nullptr;
    }

    TestFolder folder_;
    std::filesystem::path clip_;
};

TEST_F(PlayerPlayback, PlaysEveryPictureInOrderWithItsSoundAt48kHzStereo) {
    auto player = open(false);
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->has_video());
    EXPECT_TRUE(player->has_audio());
    ASSERT_TRUE(player->duration());
    EXPECT_NEAR(*player->duration(), clip_seconds, 0.1);

    Played played;
    play_through(*player, 0, clip_seconds, played);
    ASSERT_TRUE(poll_until([&] {
        const auto rest = player->pull_audio(clip_seconds + 1);
        played.sound.insert(played.sound.end(), rest.begin(), rest.end());
        return player->finished();
    }));
    EXPECT_FALSE(player->error());

    ASSERT_EQ(played.pictures.size(), 250u);
    for (size_t n = 0; n < played.pictures.size(); ++n) {
        EXPECT_NEAR(played.pictures[n], static_cast<double>(n) * clip_frame_s, 1e-6) << n;
        EXPECT_NEAR(played.lumas[n], clip_luma(static_cast<int>(n)), 3) << n;
    }
    // Ten seconds of stereo at 48000 frames a second, the tone at its own frequency on both
    // channels (at the file's 44100 Hz read as 48000 it would be 1088 Hz).
    EXPECT_NEAR(static_cast<double>(played.sound.size()) / 96000.0, clip_seconds, 0.05);
    EXPECT_NEAR(tone_frequency(played.sound, 0, 48000), clip_tone_hz, 5);
    EXPECT_NEAR(tone_frequency(played.sound, 1, 48000), clip_tone_hz, 5);
    EXPECT_GT(channel_peak(played.sound, 0), 0.15f);
    EXPECT_GT(channel_peak(played.sound, 1), 0.15f);

    const auto at = player->position();
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->position, 9.96, 1e-6);
    EXPECT_EQ(at->pass, 0u);
    EXPECT_EQ(player->take_stats().late, 0u);
}

TEST_F(PlayerPlayback, ALoopingClipPlaysOnWithItsTimesGrowing) {
    auto player = open(true);
    ASSERT_TRUE(player);
    Played played;
    play_through(*player, 0, 12.5, played);
    EXPECT_FALSE(player->finished());

    // The first picture of the second pass follows the end of the first.
    const auto second = std::ranges::find_if(played.pictures, [](double t) { return t > 9.97; });
    ASSERT_NE(second, played.pictures.end());
    EXPECT_GE(*second, clip_seconds - 1e-6);
    EXPECT_LT(*second, clip_seconds + clip_frame_s);
    EXPECT_NEAR(played.lumas[static_cast<size_t>(second - played.pictures.begin())], clip_luma(0),
                3);
    EXPECT_TRUE(std::ranges::is_sorted(played.pictures));

    const auto at = player->position();
    ASSERT_TRUE(at);
    EXPECT_EQ(at->pass, 1u);
    EXPECT_NEAR(at->in_pass, at->position - *second, 1e-6);
    EXPECT_NEAR(at->in_pass, 2.5, 0.1);
    {
        auto passes = player->shared()->passes.strict();
        ASSERT_EQ(passes->size(), 2u);
        EXPECT_EQ(passes->back().pass, 1u);
        EXPECT_DOUBLE_EQ(passes->back().start, *second);
    }
    // The sound went on across the pass: 12.5 s of it, the tone unbroken.
    EXPECT_NEAR(static_cast<double>(played.sound.size()) / 96000.0, 12.5, 0.1);
    EXPECT_NEAR(tone_frequency(played.sound, 0, 48000), clip_tone_hz, 5);
}

// The sound of a looping video's next pass is read ahead as the rest of its sound is: it never
// waits for the renderer to take the last pictures of the pass (a starved renderer would hear
// the loop's first sound late), and the file's end is not told while it loops.
TEST_F(PlayerPlayback, ALoopingVideoDecodesItsNextPassSoundWhileItsLastPicturesWait) {
    auto player = open(true);
    ASSERT_TRUE(player);
    Played played;
    play_through(*player, 0, 9.2, played);
    ASSERT_TRUE(poll_until([&] {
        auto audio = player->shared()->audio.strict();
        return !audio->empty() && audio->back().time > clip_seconds + 0.5;
    })) << "the next pass's sound waited for the last pictures";
    EXPECT_FALSE(player->shared()->at_end_of_file.load());

    play_through(*player, 9.2, 11, played);
    ASSERT_GE(played.pictures.size(), 275u);
    double second = 0;
    {
        auto passes = player->shared()->passes.strict();
        ASSERT_EQ(passes->size(), 2u);
        EXPECT_EQ(passes->back().pass, 1u);
        second = passes->back().start;
    }
    EXPECT_GE(second, clip_seconds - 1e-6);
    EXPECT_LT(second, clip_seconds + clip_frame_s);
    for (size_t n = 0; n < played.pictures.size(); ++n) {
        const double pass_start = n < 250 ? 0 : second;
        EXPECT_NEAR(played.pictures[n], pass_start + static_cast<double>(n % 250) * clip_frame_s,
                    1e-6)
            << n;
        EXPECT_NEAR(played.lumas[n], clip_luma(static_cast<int>(n % 250)), 3) << n;
    }
    const auto at = player->position();
    ASSERT_TRUE(at);
    EXPECT_EQ(at->pass, 1u);
    // The sound runs on across the pass, unbroken and as long as the pictures.
    EXPECT_NEAR(static_cast<double>(played.sound.size()) / 96000.0, 11, 0.1);
    EXPECT_NEAR(tone_frequency(played.sound, 0, 48000), clip_tone_hz, 5);
}

// A renderer drawing four times a second (a starved one) finds the picture due at each frame,
// not the one after its last frame: the queue's few pictures follow the position as it moves on
// between frames. The pictures it passes over count as neither late nor dropped.
TEST_F(PlayerPlayback, ARendererThatDrawsSeldomFindsThePictureDueAtEachFrame) {
    ManualClock clock{0, std::chrono::seconds(1000)};
    auto opened = open_media_player(clip_.string(), {.clock = &clock});
    ASSERT_TRUE(opened);
    MediaPlayer& player = **opened;
    constexpr double step = 0.25;
    for (int frame = 0; frame <= 20; ++frame) {
        const double position = frame * step + 0.001;
        if (frame >= 3) {
            // Once the renderer's pace is known, the picture due at its next frame is queued
            // before that frame comes.
            ASSERT_TRUE(poll_until([&] {
                auto pictures = player.shared()->pictures.strict();
                return std::ranges::any_of(*pictures, [&](const QueuedPicture& queued) {
                    return queued.pts <= position && position < queued.pts + clip_frame_s;
                });
            })) << "no picture for " << position << " before its frame";
        }
        ASSERT_TRUE(poll_until([&] {
            const QueuedPicture* current = player.queue_peek(position);
            (void)player.pull_audio(position);
            return current != nullptr && current->pts + clip_frame_s > position;
        })) << "no picture at " << position;
        EXPECT_NEAR(player.queue_peek(position)->pts, position, clip_frame_s) << position;
        if (frame == 3) {
            (void)player.take_stats();  // what the first frames found late, before the pace
        }
        clock.advance(std::chrono::milliseconds(250));
    }
    const PlaybackStats stats = player.take_stats();
    EXPECT_EQ(stats.late, 0u);
    EXPECT_EQ(stats.dropped, 0u);
}

TEST_F(PlayerPlayback, ASeekPlaysFromThePictureAndTheSoundAtItsTarget) {
    auto player = open(false);
    ASSERT_TRUE(player);
    Played before;
    play_through(*player, 0, 1, before);

    player->seek(6.24);  // picture 156
    // Nothing of before the seek is left.
    if (const QueuedPicture* first = player->queue_peek(6.24)) {
        EXPECT_GE(first->pts, 6.24 - 1e-6);
    }
    // The sound starts where the container's seek lands it, never before the target.
    ASSERT_TRUE(poll_until([&] { return !player->shared()->audio.strict()->empty(); }));
    const double sound_from = player->shared()->audio.strict()->front().time;
    EXPECT_GE(sound_from, 6.24 - 1e-6);
    EXPECT_LT(sound_from, 6.24 + 0.1);
    Played after;
    ASSERT_TRUE(hold_for_picture(*player, 6.241, after));
    ASSERT_FALSE(after.pictures.empty());
    EXPECT_NEAR(after.pictures.front(), 6.24, 1e-6);
    EXPECT_NEAR(after.lumas.front(), clip_luma(156), 3);

    play_through(*player, 6.28, 7, after);
    EXPECT_NEAR(static_cast<double>(after.sound.size()) / 96000.0, 7 - sound_from, 0.05);
    const auto at = player->position();
    ASSERT_TRUE(at);
    EXPECT_EQ(at->pass, 0u);
    EXPECT_NEAR(at->in_pass, 6.96, 1e-6);
}

TEST_F(PlayerPlayback, ASeekInSoundAloneStartsTheSoundExactlyAtItsTarget) {
    const auto tone = folder_.path() / "tone.mkv";
    write_test_tone(
        tone,
        {.encoder = "flac", .rate = 44100, .seconds = clip_seconds, .frequency = clip_tone_hz});
    auto opened = open_media_player(tone.string());
    ASSERT_TRUE(opened);
    MediaPlayer& player = **opened;
    EXPECT_FALSE(player.has_video());
    player.seek(6.25);
    ASSERT_TRUE(poll_until([&] { return !player.shared()->audio.strict()->empty(); }));
    EXPECT_NEAR(player.shared()->audio.strict()->front().time, 6.25, 1e-6);
    EXPECT_FALSE(player.position());  // nothing heard yet
    Played after;
    ASSERT_TRUE(hold_for_sound(player, 7, after));
    EXPECT_NEAR(static_cast<double>(after.sound.size()) / 96000.0, 7 - 6.25, 0.1);
    const auto at = player.position();
    ASSERT_TRUE(at);
    EXPECT_EQ(at->position, *player.audio_position());
    EXPECT_GE(at->position, 7);
}

TEST_F(PlayerPlayback, AFinishedClipPlaysAgainAfterASeek) {
    auto player = open(false);
    ASSERT_TRUE(player);
    player->seek(9.5);
    Played end;
    play_through(*player, 9.5, clip_seconds, end);
    ASSERT_TRUE(poll_until([&] {
        (void)player->pull_audio(clip_seconds + 1);
        return player->finished();
    }));

    player->seek(2);
    EXPECT_FALSE(player->finished());
    Played again;
    play_through(*player, 2, 2.5, again);
    ASSERT_FALSE(again.pictures.empty());
    EXPECT_NEAR(again.pictures.front(), 2, 1e-6);
    EXPECT_NEAR(again.lumas.front(), clip_luma(50), 3);
}

TEST_F(PlayerPlayback, TwiceTheSpeedPlaysTheSoundInHalfTheTimeAtItsOwnPitch) {
    auto player = open(false);
    ASSERT_TRUE(player);
    player->set_speed(2);
    EXPECT_EQ(player->speed(), 2);
    Played fast;
    play_through(*player, 0, 4, fast);
    EXPECT_FALSE(player->error());
    // Four seconds of the file heard in two, the tone still at 1 kHz.
    EXPECT_NEAR(static_cast<double>(fast.sound.size()) / 96000.0, 2, 0.15);
    EXPECT_NEAR(tone_frequency(fast.sound, 0, 48000), clip_tone_hz, 20);
    EXPECT_NEAR(tone_frequency(fast.sound, 1, 48000), clip_tone_hz, 20);

    // Back at 1 the sound still inside the filter comes first, then the file at its own tempo.
    player->set_speed(1);
    Played normal;
    play_through(*player, 4, 6, normal);
    EXPECT_NEAR(static_cast<double>(normal.sound.size()) / 96000.0, 2, 0.15);
    EXPECT_NEAR(tone_frequency(normal.sound, 0, 48000), clip_tone_hz, 5);
}

}  // namespace
}  // namespace tandra
