// A file's sound as a clip in memory: the length asked for, faded out where it was cut, the whole
// sound of a shorter file unfaded, and the errors of files that give no sound.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "media/sound_clips/sound_clip.h"
#include "media/test_media/test_media.h"
#include "media/test_tones/test_tones.h"

namespace tandra {
namespace {

// A 50 Hz sine at half level in float WAV, decoded without loss: the clip's samples can be
// compared with the file's whole sound, decoded the same way.
std::string tone_file(const TestFolder& folder, const std::string& name, double seconds) {
    const auto path = folder.path() / name;
    write_test_tone(path, {.encoder = "pcm_f32le", .rate = 48000, .channels = 2,
                           .seconds = seconds, .frequency = 50, .level = 0.5});
    return path.string();
}

TEST(SoundClipLimit, TwiceTheFramesTruncatedAndSaturated) {
    EXPECT_EQ(sound_clip_limit(5), 480000u);
    EXPECT_EQ(sound_clip_limit(0.00001), 0u) << "0.48 frames truncate to none";
    EXPECT_EQ(sound_clip_limit(0), 0u);
    EXPECT_EQ(sound_clip_limit(-3), 0u);
    EXPECT_EQ(sound_clip_limit(std::nan("")), 0u);
    EXPECT_EQ(sound_clip_limit(1e30), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(sound_clip_limit(std::numeric_limits<double>::infinity()),
              std::numeric_limits<uint64_t>::max());
}

TEST(SoundClipFade, HalfACosineOverTheLast960Frames) {
    std::vector<float> clip(4000 * 2, 1.0f);
    fade_out_clip(clip);
    const size_t first_faded = 4000 - 960;
    EXPECT_EQ(clip[(first_faded - 1) * 2], 1.0f) << "before the fade";
    EXPECT_EQ(clip[first_faded * 2], 1.0f) << "the first faded frame keeps full level";
    EXPECT_EQ(clip[first_faded * 2 + 1], 1.0f);
    const float halfway = clip[(first_faded + 480) * 2];
    EXPECT_NEAR(halfway, 0.5f, 1e-5);
    EXPECT_LT(clip[3999 * 2], 1e-4f) << "the last frame is almost silent";
    EXPECT_GT(clip[3999 * 2], 0.0f);
    EXPECT_EQ(clip[3999 * 2], clip[3999 * 2 + 1]) << "both sides of a frame alike";
    for (size_t f = first_faded + 1; f < 4000; ++f) {
        ASSERT_LT(clip[f * 2], clip[(f - 1) * 2]) << "frame " << f;
    }
}

TEST(SoundClipFade, AClipShorterThan960FramesFadesOverAllOfIt) {
    std::vector<float> clip(100 * 2, 1.0f);
    fade_out_clip(clip);
    EXPECT_EQ(clip[0], 1.0f);
    EXPECT_NEAR(clip[50 * 2], 0.5f, 1e-5);
    EXPECT_LT(clip[99 * 2], 0.01f);
}

TEST(SoundClip, ATenSecondFileAskedForFiveGivesExactlyFiveFadedOut) {
    TestFolder folder;
    const std::string path = tone_file(folder, "ten.wav", 10);
    const auto clip = decode_sound_clip(path, 5);
    ASSERT_TRUE(clip.has_value()) << open_failure_text(clip.error());
    ASSERT_EQ(clip->size(), 480000u);
    const auto whole = decode_sound_clip(path, 20);
    ASSERT_TRUE(whole.has_value());
    ASSERT_GT(whole->size(), clip->size());
    // Before the fade the clip is the file's sound; over the last 960 frames it falls to silence.
    const size_t first_faded = 240000 - 960;
    for (size_t i = 0; i < first_faded * 2; i += 997) {
        ASSERT_EQ((*clip)[i], (*whole)[i]) << "sample " << i;
    }
    EXPECT_EQ((*clip)[first_faded * 2], (*whole)[first_faded * 2]) << "the first faded frame";
    for (size_t f = first_faded + 1; f < 240000; ++f) {
        ASSERT_LE(std::abs((*clip)[f * 2]), std::abs((*whole)[f * 2]) + 1e-7f) << "frame " << f;
    }
    EXPECT_LT(std::abs(clip->back()), 1e-4f) << "the last frame is almost silent";
    EXPECT_NEAR(tone_frequency(*clip, 0, 48000), 50, 0.5);
}

TEST(SoundClip, AThreeSecondFileAskedForFiveGivesAllOfItWithoutFade) {
    TestFolder folder;
    const std::string path = tone_file(folder, "three.wav", 3);
    const auto clip = decode_sound_clip(path, 5);
    ASSERT_TRUE(clip.has_value()) << open_failure_text(clip.error());
    EXPECT_NEAR(static_cast<double>(clip->size() / 2), 3 * 48000, 64);
    // The tone is at its full level up to the end: 50 Hz peaks every 960 frames.
    const std::span<const float> last_second(clip->end() - 2 * 48000, clip->end());
    EXPECT_GT(channel_peak(last_second.last(2 * 960), 0), 0.49f);
    EXPECT_NEAR(tone_frequency(*clip, 1, 48000), 50, 0.5);
}

TEST(SoundClip, AnyRateAndLayoutComesOutAsStereoAt48000) {
    TestFolder folder;
    const auto path = folder.path() / "mono.mkv";
    write_test_tone(path, {.encoder = "flac", .rate = 22050, .channels = 1, .seconds = 2});
    const auto clip = decode_sound_clip(path.string(), 1);
    ASSERT_TRUE(clip.has_value()) << open_failure_text(clip.error());
    EXPECT_EQ(clip->size(), 96000u);
    EXPECT_NEAR(tone_frequency(*clip, 0, 48000), 440, 2);
    EXPECT_NEAR(tone_frequency(*clip, 1, 48000), 440, 2);
}

TEST(SoundClip, ACutUnder960FramesFadesOverAllOfIt) {
    TestFolder folder;
    const std::string path = tone_file(folder, "tone.wav", 1);
    const auto clip = decode_sound_clip(path, 0.01);  // 480 frames
    ASSERT_TRUE(clip.has_value()) << open_failure_text(clip.error());
    ASSERT_EQ(clip->size(), 960u);
    const auto whole = decode_sound_clip(path, 1);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ((*clip)[0], (*whole)[0]) << "the first frame keeps its level";
    // Halfway, the level is halved.
    EXPECT_NEAR((*clip)[240 * 2], 0.5f * (*whole)[240 * 2], 1e-6);
}

TEST(SoundClip, NoLengthGivesNoSoundOnceDecoded) {
    TestFolder folder;
    const std::string path = tone_file(folder, "tone.wav", 1);
    for (const double seconds : {0.0, -1.0, std::nan("")}) {
        const auto clip = decode_sound_clip(path, seconds);
        ASSERT_FALSE(clip.has_value()) << seconds;
        EXPECT_EQ(open_failure_text(clip.error()),
                  "can't open \"" + path + "\": no sound came out of it");
    }
}

TEST(SoundClip, AVideoWithoutSoundHasNoSound) {
    TestFolder folder;
    const std::string path = (folder.path() / "pictures.mkv").string();
    write_test_media(path, {.sound = false});
    const auto clip = decode_sound_clip(path, 5);
    ASSERT_FALSE(clip.has_value());
    EXPECT_EQ(open_failure_text(clip.error()), "can't open \"" + path + "\": it has no sound");
}

TEST(SoundClip, ASoundStreamWithoutPacketsGivesNoSound) {
    TestFolder folder;
    const std::string path = (folder.path() / "quiet.mkv").string();
    write_test_tone(path, {.encoder = "pcm_s16le", .rate = 48000, .seconds = 0,
                           .video_seconds = 1});
    const auto clip = decode_sound_clip(path, 5);
    ASSERT_FALSE(clip.has_value());
    EXPECT_EQ(open_failure_text(clip.error()),
              "can't open \"" + path + "\": no sound came out of it");
}

TEST(SoundClip, AnOpenErrorComesBackAsItIs) {
    TestFolder folder;
    const std::string missing = (folder.path() / "gone.wav").string();
    const auto clip = decode_sound_clip(missing, 5);
    ASSERT_FALSE(clip.has_value());
    EXPECT_EQ(clip.error().device, missing);
    EXPECT_EQ(clip.error().message, "No such file or directory");

    const std::string junk = (folder.path() / "junk.wav").string();
    std::ofstream(junk) << "not a sound file at all";
    EXPECT_FALSE(decode_sound_clip(junk, 5).has_value());
}

}  // namespace
}  // namespace tandra
