// Stinger videos played by the media player: a few frames of a written test video come out in
// order at their times as packed RGBA, with the stream's length and rate; what can't be read
// says why. The player decodes on a thread of its own, so each step waits (bounded) for the
// picture or the sound asked for to have been decoded.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "render/frame/program/stinger_video.h"
#include "media/test_media/test_media.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

// Advances to `seconds` until the player has handed out every picture it decoded (bounded by
// the hang limit), keeping the sound given out on the way in `heard`.
bool played_to(render::StingerMedia& video, double seconds, std::vector<float>& heard) {
    return poll_until([&] {
        const std::vector<float> more = video.advance(seconds);
        heard.insert(heard.end(), more.begin(), more.end());
        return clock::stinger_pictures_done(video);
    });
}

// The sound given out by advances to `seconds`, one after another, until `samples` came or a
// hang was reached; the player decodes it ahead on its own thread.
std::vector<float> sound_by(render::StingerMedia& video, double seconds, size_t samples) {
    std::vector<float> heard;
    poll_until([&] {
        const std::vector<float> more = video.advance(seconds);
        heard.insert(heard.end(), more.begin(), more.end());
        return heard.size() >= samples;
    });
    return heard;
}

TEST(StingerVideo, AVideosPicturesComeInOrderAtTheirTimesWithItsLengthAndRate) {
    TestFolder folder;
    const auto path = folder.path() / "stinger.mkv";
    write_test_media(path, {64, 48, 25, false});  // one second at 25 frames a second
    auto opened = clock::open_stinger_video(path.string());
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    EXPECT_TRUE(opened->length_known);
    EXPECT_NEAR(opened->length_ms, 1000, 40);
    EXPECT_DOUBLE_EQ(opened->frame_rate, 25);
    render::StingerMedia& video = *opened->media;

    ASSERT_TRUE(poll_until([&] { return video.take_first_frame(); }));
    auto first = video.peek(0);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->presentation_s, 0);
    EXPECT_EQ(first->width, 64u);
    EXPECT_EQ(first->height, 48u);
    ASSERT_EQ(first->pixels.size(), 64u * 48 * 4);
    EXPECT_EQ(first->pixels[3], 255);

    // The last picture whose time has come, once the player has decoded it.
    const auto reaches = [&](double seconds, double shown_s) {
        return poll_until([&] {
            video.advance(seconds);
            const auto frame = video.peek(seconds);
            return frame && frame->presentation_s > shown_s - 1e-6;
        });
    };
    EXPECT_TRUE(reaches(0.5, 0.48));
    auto midway = video.peek(0.5);
    ASSERT_TRUE(midway.has_value());
    EXPECT_NEAR(midway->presentation_s, 0.48, 1e-6);  // the last picture whose time has come
    // The test video brightens by 10 steps a frame: later pictures are brighter.
    EXPECT_GT(midway->pixels[0], first->pixels[0] + 60);

    std::vector<float> unheard;
    EXPECT_TRUE(played_to(video, 5, unheard));  // past the end: the last picture stays
    auto last = video.peek(5);
    ASSERT_TRUE(last.has_value());
    EXPECT_NEAR(last->presentation_s, 0.96, 1e-6);
    EXPECT_FALSE(video.error().has_value());

    video.seek(0);  // back to the start for the next switch
    ASSERT_TRUE(poll_until([&] { return video.take_first_frame(); }));
    EXPECT_EQ(video.peek(0)->presentation_s, 0);
}

// The test files' sawtooth sound: interleaved sample k of the file.
float sawtooth(size_t k) {
    return static_cast<float>(static_cast<int>(k % 96) * 300 - 14400) / 32768.0f;
}

// A stinger's sound comes out as its time comes, every sample once and in order, from its start
// again after the rewind; a video without sound gives none.
TEST(StingerVideo, ItsSoundIsGivenOutOnceAsItsTimeComesAndAgainAfterTheRewind) {
    TestFolder folder;
    const auto path = folder.path() / "stinger.mkv";
    write_test_media(path, {64, 48, 25, true});  // one second of pictures and sound
    auto opened = clock::open_stinger_video(path.string());
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    render::StingerMedia& video = *opened->media;
    ASSERT_TRUE(poll_until([&] { return video.take_first_frame(); }));

    std::vector<float> heard = sound_by(video, 0.5, 24000u * 2);
    EXPECT_EQ(heard.size(), 24000u * 2);
    EXPECT_TRUE(video.advance(0.5).empty()) << "nothing is given twice";
    std::vector<float> rest = sound_by(video, 5, 24000u * 2);
    EXPECT_TRUE(played_to(video, 5, rest));
    EXPECT_EQ(rest.size(), 24000u * 2) << "the rest of the file, up to its end";
    heard.insert(heard.end(), rest.begin(), rest.end());
    size_t wrong = 0;
    for (size_t k = 0; k < heard.size(); ++k) {
        wrong += heard[k] != sawtooth(k) ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_NEAR(video.peek(5)->presentation_s, 0.96, 1e-6);  // the pictures went on as before

    video.seek(0);
    ASSERT_TRUE(poll_until([&] { return video.take_first_frame(); }));
    const std::vector<float> again = sound_by(video, 0.25, 12000u * 2);
    ASSERT_EQ(again.size(), 12000u * 2);
    EXPECT_EQ(again.front(), sawtooth(0));
    EXPECT_EQ(again.back(), sawtooth(again.size() - 1));
    EXPECT_FALSE(video.error().has_value());

    const auto silent = folder.path() / "silent.mkv";
    write_test_media(silent, {64, 48, 25, false});
    auto quiet = clock::open_stinger_video(silent.string());
    ASSERT_TRUE(quiet.has_value()) << quiet.error().message;
    render::StingerMedia& silent_video = *quiet->media;
    ASSERT_TRUE(poll_until([&] { return silent_video.take_first_frame(); }));
    std::vector<float> none;
    EXPECT_TRUE(played_to(silent_video, 5, none));
    EXPECT_TRUE(none.empty());
    EXPECT_NEAR(silent_video.peek(5)->presentation_s, 0.96, 1e-6);
}

TEST(StingerVideo, AFileThatIsMissingOrNoVideoIsRefusedWithItsReason) {
    TestFolder folder;
    const auto missing = (folder.path() / "missing.webm").string();
    auto none = clock::open_stinger_video(missing);
    ASSERT_FALSE(none.has_value());
    EXPECT_NE(none.error().message.find("missing.webm"), std::string::npos) << none.error().message;

    const auto text = folder.path() / "notes.txt";
    std::ofstream(text) << "not a video\n";
    EXPECT_FALSE(clock::open_stinger_video(text.string()).has_value());
}

// A stinger or its matte named as a FIFO or a device would leave its opener waiting for ever.
TEST(StingerVideo, APipeOrADeviceIsRefusedWithoutBeingRead) {
    TestFolder folder;
    const auto fifo = folder.path() / "stinger.webm";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo.string(), std::string("/dev/zero")}) {
        auto opened = clock::open_stinger_video(path);
        ASSERT_FALSE(opened.has_value()) << path;
        EXPECT_NE(opened.error().message.find("regular file"), std::string::npos)
            << opened.error().message;
    }
}

}  // namespace
}  // namespace tandra
