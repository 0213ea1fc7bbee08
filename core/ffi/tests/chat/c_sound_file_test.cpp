// A user's message sound through the C interface: the decoded buffer and its release, the length
// cap, and the sentences of the calls that give no sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "ffi/chat/chat_entries.h"
#include "media/test_media/test_media.h"

namespace tandra {
namespace {

// One decode's answer, its buffer given back when it goes.
struct DecodedSound {
    std::string error;  // empty on success
    float* samples = nullptr;
    size_t frames = 0;
    ~DecodedSound() { core_free_samples(samples, frames); }
};

void decode_into(DecodedSound& out, const char* path, double seconds) {
    if (char* error = core_decode_sound_file(path, seconds, &out.samples, &out.frames)) {
        out.error = error;
        core_free_string(error);
    }
}

// Sound alone, `frames` 25ths of a second long: left steady at 0.25, right at -0.25.
std::string steady_sound(const TestFolder& folder, const std::string& name, int frames) {
    const std::string path = (folder.path() / name).string();
    write_test_media(path, {.frames = frames, .video = false, .steady = true});
    return path;
}

TEST(CoreSoundFile, ALongerFileIsCutAtTheLengthAskedForAndFadedOut) {
    TestFolder folder;
    const std::string path = steady_sound(folder, "three.mkv", 75);
    DecodedSound sound;
    decode_into(sound, path.c_str(), 2.0);
    ASSERT_EQ(sound.error, "");
    ASSERT_NE(sound.samples, nullptr);
    ASSERT_EQ(sound.frames, 96000u) << "two seconds at 48000 frames a second";
    for (const size_t frame : {size_t{0}, size_t{48000}, size_t{96000 - 961}}) {
        EXPECT_NEAR(sound.samples[frame * 2], steady_left, 1e-3) << frame;
        EXPECT_NEAR(sound.samples[frame * 2 + 1], steady_right, 1e-3) << frame;
    }
    EXPECT_LT(std::abs(sound.samples[(96000 - 1) * 2]), 1e-3) << "the cut end is faded out";
    EXPECT_LT(std::abs(sound.samples[(96000 - 1) * 2 + 1]), 1e-3);
}

TEST(CoreSoundFile, NoLengthAskedForGoesBeyondTheCuePlayersThirtySeconds) {
    TestFolder folder;
    const std::string path = steady_sound(folder, "long.mkv", 31 * 25);
    DecodedSound sound;
    decode_into(sound, path.c_str(), 1e9);
    ASSERT_EQ(sound.error, "");
    EXPECT_EQ(sound.frames, 30u * 48000u);
}

TEST(CoreSoundFile, CallsThatGiveNoSoundSayWhyAndLeaveTheOutsEmpty) {
    TestFolder folder;
    const std::string pictures = (folder.path() / "pictures.mkv").string();
    write_test_media(pictures, {.sound = false});
    const std::string tone = steady_sound(folder, "tone.mkv", 25);
    const std::string gone = (folder.path() / "gone.wav").string();

    struct Case {
        const char* path;
        double seconds;
        std::string error;
    };
    const Case cases[] = {
        {nullptr, 5, "no file"},
        {pictures.c_str(), 5, "it has no sound"},
        {tone.c_str(), 0, "no sound came out of it"},
        {tone.c_str(), std::nan(""), "no sound came out of it"},
        {gone.c_str(), 5, "No such file or directory"},
    };
    float sentinel = 0;
    for (const Case& c : cases) {
        float* samples = &sentinel;
        size_t frames = 7;
        char* error = core_decode_sound_file(c.path, c.seconds, &samples, &frames);
        ASSERT_NE(error, nullptr) << (c.path ? c.path : "null") << " " << c.seconds;
        EXPECT_STREQ(error, c.error.c_str()) << (c.path ? c.path : "null") << " " << c.seconds;
        core_free_string(error);
        EXPECT_EQ(samples, nullptr);
        EXPECT_EQ(frames, 0u);
    }

    // A missing out place: nothing decoded, the other out cleared.
    float* samples = &sentinel;
    size_t frames = 7;
    for (char* error : {core_decode_sound_file(tone.c_str(), 5, nullptr, &frames),
                        core_decode_sound_file(tone.c_str(), 5, &samples, nullptr)}) {
        ASSERT_NE(error, nullptr);
        EXPECT_STREQ(error, "no place for the samples");
        core_free_string(error);
    }
    EXPECT_EQ(frames, 0u);
    EXPECT_EQ(samples, nullptr);
    core_free_samples(nullptr, 10);  // ignored
}

}  // namespace
}  // namespace tandra
