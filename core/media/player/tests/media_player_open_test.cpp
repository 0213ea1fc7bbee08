// Opening a player: what it finds in the file, what it refuses, and the thread it starts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "media/player/media_player.h"
#include "media/test_media/test_media.h"
#include "player_clips.h"
#include "player_test_files.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

bool decode_thread_running() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "tandra-media-de") {  // the system keeps 15 bytes of a thread's name
            return true;
        }
    }
    return false;
}

TEST(PlayerOpen, AFileWithNeitherPicturesNorSoundHasNothingToPlay) {
    TestFolder folder;
    const auto path = folder.path() / "tags.txt";
    std::ofstream(path) << ";FFMETADATA1\ntitle=only tags\n";
    const auto player = open_media_player(path.string());
    ASSERT_FALSE(player);
    EXPECT_EQ(open_failure_text(player.error()),
              "can't open \"" + path.string() + "\": nothing to play in this file");
}

TEST(PlayerOpen, AMissingFileFailsWithFfmpegsReason) {
    TestFolder folder;
    const auto path = folder.path() / "none.mkv";
    const auto player = open_media_player_default(path.string(), false);
    ASSERT_FALSE(player);
    EXPECT_EQ(open_failure_text(player.error()),
              "can't open \"" + path.string() + "\": No such file or directory");
}

TEST(PlayerOpen, TheDecodeThreadRunsWhileThePlayerLives) {
    TestFolder folder;
    const auto path = folder.path() / "clip.mkv";
    write_test_media(path, {.frames = 5});
    ASSERT_FALSE(decode_thread_running());
    {
        auto player = open_media_player(path.string());
        ASSERT_TRUE(player);
        EXPECT_TRUE(poll_until(decode_thread_running));
        EXPECT_TRUE((*player)->has_video());
        EXPECT_TRUE((*player)->has_audio());
    }
    EXPECT_FALSE(decode_thread_running());
}

// The renderer keeps drawing a source only for pictures that move: the player says what the file
// shows as soon as it has opened.
TEST(PlayerOpen, ItSaysWhatTheFileShowsBesideItsSound) {
    using Write = std::function<void(const std::filesystem::path&)>;
    struct Row {
        const char* file;
        Write write;
        MediaPictures pictures;
        bool audio;
    };
    const Row rows[] = {
        {"tone.wav",
         [](const auto& path) { write_test_tone(path, {.rate = 48000, .channels = 2}); },
         MediaPictures::none, true},
        {"song.mp4", [](const auto& path) { write_cover_art_tone(path, 1); }, MediaPictures::cover,
         true},
        {"clip.mkv", [](const auto& path) { write_test_media(path); }, MediaPictures::moving, true},
        {"silent.mkv", [](const auto& path) { write_test_media(path, {.sound = false}); },
         MediaPictures::moving, false},
    };
    TestFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const auto path = folder.path() / row.file;
        row.write(path);
        const auto player = open_media_player(path.string(), {.loop = true});
        ASSERT_TRUE(player) << open_failure_text(player.error());
        EXPECT_EQ((*player)->pictures(), row.pictures);
        EXPECT_EQ((*player)->has_video(), row.pictures == MediaPictures::moving);
        EXPECT_EQ((*player)->has_audio(), row.audio);
    }
}

TEST(PlayerOpen, AskedForTheProcessorItSaysSo) {
    TestFolder folder;
    const auto path = folder.path() / "clip.mkv";
    write_test_media(path, {.frames = 5});
    ::testing::internal::CaptureStderr();
    {
        auto player = open_media_player(path.string(), {.cpu_only = true});
        ASSERT_TRUE(player);
        ASSERT_TRUE(poll_until([&] { return (*player)->decoder_info().has_value(); }));
        const DecoderInUse decoder = *(*player)->decoder_info();
        EXPECT_EQ(decoder.name, "the CPU: software decoding was asked for");
        EXPECT_FALSE(decoder.on_card);
        ASSERT_TRUE(poll_until([&] { return (*player)->first_picture() != nullptr; }));
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("media: \"clip.mkv\": video 64x48 MPEG4 YUV420P 25.00 fps, sound 48000 "
                        "Hz 2 ch\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("media: \"clip.mkv\": decoding on the CPU: software decoding was asked "
                        "for\n"),
              std::string::npos)
        << said;
}

}  // namespace
}  // namespace tandra
