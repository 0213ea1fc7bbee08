#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "media/test_media/test_media.h"
#include "render/generated/chat_overlay/live/alert_sound_decoding.h"

namespace tandra::chat_overlay {
namespace {

TEST(AlertSoundDecoding, ASoundFileDecodesWholeAndOthersSayWhy) {
    TestFolder folder;
    // Five frames at 25 a second: 0.2 s of stereo sound at 48000 Hz.
    write_test_media(folder.path() / "ding.mkv", {.frames = 5, .sound = true});
    write_test_media(folder.path() / "silent.mkv", {.frames = 5, .sound = false});
    std::ofstream(folder.path() / "junk.wav") << "not a sound file at all";

    const auto ding = decode_alert_sound((folder.path() / "ding.mkv").string(), false, false);
    ASSERT_TRUE(ding.has_value()) << ding.error();
    const double seconds = double((*ding)->size()) / 2 / alert_sound_rate;
    EXPECT_NEAR(seconds, 0.2, 0.03);
    EXPECT_EQ((*ding)->size() % 2, 0u) << "whole stereo frames";

    // A long file is cut at its first minute.
    write_test_media(folder.path() / "long.mkv",
                     {.width = 16, .height = 16, .frames = 25 * 62, .sound = true});
    const auto long_sound = decode_alert_sound((folder.path() / "long.mkv").string(), false, false);
    ASSERT_TRUE(long_sound.has_value()) << long_sound.error();
    EXPECT_EQ((*long_sound)->size(), size_t{alert_sound_max_seconds} * alert_sound_rate * 2);

    EXPECT_EQ(decode_alert_sound((folder.path() / "silent.mkv").string(), false, false).error(),
              "the file holds no sound that can be played");
    EXPECT_FALSE(decode_alert_sound((folder.path() / "junk.wav").string(), false, false));
    const auto gone = decode_alert_sound((folder.path() / "gone.wav").string(), false, false);
    ASSERT_FALSE(gone);
    EXPECT_NE(gone.error().find("gone.wav"), std::string::npos) << gone.error();
}

}  // namespace
}  // namespace tandra::chat_overlay
