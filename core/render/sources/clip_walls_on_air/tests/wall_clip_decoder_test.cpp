// A wall clip decoded with FFmpeg from a file the test writes: the picture shown follows the
// wall's play position, the clip plays again from its start after its end, and a file that is
// not a video says so.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include "media/test_media/test_media.h"
#include "render/sources/clip_walls_on_air/wall_clip_decoder.h"
#include "render/sources/clip_walls_on_air/wall_clip_sound.h"
#include "testing/poll_until.h"

namespace tandra::render {
namespace {

constexpr std::array<uint8_t, 3> yuv_red{81, 90, 240};
constexpr std::array<uint8_t, 3> yuv_blue{41, 240, 110};

enum class Seen { red, blue, other, none };

Seen colour_of(const WallClipPicture& p) {
    const uint8_t* px = &p.rgba[(size_t{p.height / 2} * p.width + p.width / 2) * 4];
    if (px[0] > 200 && px[1] < 60 && px[2] < 60) {
        return Seen::red;
    }
    if (px[0] < 60 && px[1] < 60 && px[2] > 200) {
        return Seen::blue;
    }
    return Seen::other;
}

// Asks for the picture at `seconds` until it shows (the decoder works on its own thread).
Seen shown_at(WallClipPictures& clip, double seconds, Seen want) {
    Seen seen = Seen::none;
    poll_until([&] {
        (void)clip.frame_time_at(seconds);
        if (const std::shared_ptr<const WallClipPicture> p = clip.picture()) {
            seen = colour_of(*p);
        }
        return seen == want;
    });
    return seen;
}

std::shared_ptr<WallClipPictures> opened(const std::string& path) {
    clip_walls::OpenedClip clip = open_wall_clip(path);
    if (const auto* error = std::get_if<std::string>(&clip)) {
        ADD_FAILURE() << *error;
        return nullptr;
    }
    return std::dynamic_pointer_cast<WallClipPictures>(
        std::get<std::shared_ptr<clip_walls::WallMedia>>(clip));
}

// 0.4 s red, then 0.4 s blue, at 25 frames a second.
std::string red_then_blue(const TestFolder& folder) {
    const std::string path = (folder.path() / "red-blue.mkv").string();
    write_test_media(path, {.frames = 20, .sound = false, .colours = {yuv_red, yuv_blue}});
    return path;
}

TEST(WallClipDecoding, ThePictureFollowsThePlayPositionAndLoops) {
    TestFolder folder;
    const std::shared_ptr<WallClipPictures> clip = opened(red_then_blue(folder));
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->frame_time_at(-1).has_value()) << "nothing before the position reaches it";
    EXPECT_EQ(shown_at(*clip, 0.1, Seen::red), Seen::red);
    EXPECT_EQ(shown_at(*clip, 0.6, Seen::blue), Seen::blue);
    // 0.8 s later the clip has started again: 1.0 s is 0.2 s into its second pass.
    EXPECT_EQ(shown_at(*clip, 1.0, Seen::red), Seen::red);
    EXPECT_EQ(shown_at(*clip, 1.5, Seen::blue), Seen::blue);
    const std::optional<double> time = clip->frame_time_at(1.5);
    ASSERT_TRUE(time.has_value());
    EXPECT_GE(*time, 1.2) << "the shown picture's time lies on the wall's timeline";
    EXPECT_LE(*time, 1.5);
}

// Pictures are made at the height asked for, never above the clip's own, its shape kept.
TEST(WallClipDecoding, PicturesAreMadeAtTheHeightTheTilesNeed) {
    TestFolder folder;
    const std::string path = (folder.path() / "large.mkv").string();
    write_test_media(
        path, {.width = 640, .height = 480, .frames = 50, .sound = false, .colours = {yuv_red}});
    const std::shared_ptr<WallClipPictures> clip = opened(path);
    ASSERT_NE(clip, nullptr);
    clip->set_height(240);
    ASSERT_EQ(shown_at(*clip, 0.1, Seen::red), Seen::red);
    std::shared_ptr<const WallClipPicture> picture = clip->picture();
    EXPECT_EQ(picture->height, 240u);
    EXPECT_EQ(picture->width, 320u);
    clip->set_height(1080);
    double at = 0.2;
    poll_until([&] {
        (void)clip->frame_time_at(at);
        at += 0.04;
        picture = clip->picture();
        return picture->height == 480;
    });
    EXPECT_EQ(picture->height, 480u) << "no taller than the clip itself";
}

TEST(WallClipDecoding, AFileThatIsNoVideoSaysWhy) {
    TestFolder folder;
    const std::string path = (folder.path() / "notes.mp4").string();
    std::ofstream(path) << "not a video";
    const clip_walls::OpenedClip clip = open_wall_clip(path);
    ASSERT_TRUE(std::holds_alternative<std::string>(clip));
    EXPECT_NE(std::get<std::string>(clip).find("notes.mp4"), std::string::npos)
        << std::get<std::string>(clip);
}

TEST(WallClipSound, IsTheClipsSoundAsStereoAt48000) {
    TestFolder folder;
    const std::string path = (folder.path() / "steady.mkv").string();
    write_test_media(path, {.frames = 10, .steady = true});  // 0.4 s
    const std::vector<float> samples = decode_wall_clip_sound(path);
    ASSERT_NEAR(double(samples.size()), 0.4 * 48000 * 2, 2 * 2400);
    EXPECT_NEAR(samples[1000], steady_left, 1e-3);
    EXPECT_NEAR(samples[1001], steady_right, 1e-3);
    EXPECT_TRUE(decode_wall_clip_sound((folder.path() / "missing.mkv").string()).empty());
}

}  // namespace
}  // namespace tandra::render
