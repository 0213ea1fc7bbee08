#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "media/capture/capture_open.h"
#include "media/capture/capture_request.h"
#include "media/capture/capture_stream.h"
#include "media/capture/sound_input.h"
#include "media/modes/frame_pacing.h"
#include "media/test_media/test_media.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

// A media file read as if it were a device: it streams its frames, then stops sending.
CaptureOutcome open_file(const std::filesystem::path& path, CaptureRequest request = {},
                         CaptureSinks sinks = {}) {
    return open_capture_input("Cam", {"matroska", path.string()}, request, cancel_flag_new(),
                              std::move(sinks));
}

void wait_for_end(const CaptureHandle& handle) {
    poll_until([&] { return handle.error().has_value(); });
}

TEST(Capture, StreamsPicturesAndSoundUntilTheDeviceStopsSending) {
    TestFolder folder;
    const auto path = folder.path() / "clip.mkv";
    write_test_media(path, {.frames = 10});
    std::atomic<int> sunk = 0;
    std::atomic<size_t> samples = 0;
    std::atomic<int> rung = 0;
    CaptureSinks sinks{[&](const PlanesPictureRef&) { ++sunk; },
                       [&](std::span<const float> block) { samples += block.size(); },
                       [&] { ++rung; }};
    auto handle = open_file(path, {}, std::move(sinks));
    ASSERT_TRUE(handle) << open_failure_text(handle.error());
    wait_for_end(**handle);
    EXPECT_EQ((*handle)->error(), "the device stopped sending (End of file)");
    EXPECT_EQ((*handle)->frames(), 10u);
    EXPECT_EQ(sunk, 10);
    EXPECT_EQ(rung, 10);
    EXPECT_TRUE((*handle)->has_sound());
    EXPECT_EQ(samples, 10u * 1920 * 2);  // 48000 Hz stereo, 25 frames a second
    const auto latest = (*handle)->latest();
    ASSERT_TRUE(latest);  // the last picture stays readable
    EXPECT_EQ(latest->width, 64u);
    EXPECT_EQ(latest->height, 48u);
    const auto* decoded = std::get_if<source_pictures::Decoded>(&latest->picture);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->picture->layout(), PlanesLayout::Planar);
}

// What one streaming of a file gave its shared record, its picture shown or not.
struct Streamed {
    int sunk = 0;
    int rung = 0;
    size_t samples = 0;
};

Streamed stream_file(const std::filesystem::path& path, CaptureShared& shared) {
    AVFormatContext* input = nullptr;
    Streamed got;
    if (avformat_open_input(&input, path.c_str(), av_find_input_format("matroska"), nullptr) < 0) {
        ADD_FAILURE() << "the clip did not open";
        return got;
    }
    EXPECT_GE(avformat_find_stream_info(input, nullptr), 0);
    shared.sinks = {[&](const PlanesPictureRef&) { ++got.sunk; },
                    [&](std::span<const float> block) { got.samples += block.size(); },
                    [&] { ++got.rung; }};
    stream_capture(input, std::nullopt, shared);  // closes the input
    shared.sinks = {};
    return got;
}

// The picture's road: as decoded (the card takes it), or scaled to RGBA first.
struct WantedCase {
    const char* name;
    int width;
    int height;
    bool scaled;
};

class CapturePictureWanted : public ::testing::TestWithParam<WantedCase> {};

// A picture the frame pass does not show is neither handed to the converter nor scaled to RGBA,
// nor published; the sound goes on. Shown again, its frames come numbered in order.
TEST_P(CapturePictureWanted, NothingIsConvertedWhileThePictureIsNotShownAndTheSoundGoesOn) {
    TestFolder folder;
    const auto path = folder.path() / "clip.mkv";
    const bool odd = GetParam().scaled;
    write_test_media(path, {.width = GetParam().width, .height = GetParam().height, .frames = 6});

    CaptureShared hidden;
    hidden.picture_wanted = false;
    const Streamed unseen = stream_file(path, hidden);
    EXPECT_EQ(unseen.sunk, 0);
    EXPECT_EQ(unseen.rung, 0);
    EXPECT_EQ(hidden.frames, 0u);
    EXPECT_FALSE(hidden.latest);
    EXPECT_EQ(unseen.samples, 6u * 1920 * 2) << "the sound is heard while the picture is not shown";

    CaptureShared shown;
    const Streamed seen = stream_file(path, shown);
    EXPECT_EQ(seen.rung, 6);
    EXPECT_EQ(seen.sunk, odd ? 0 : 6);
    EXPECT_EQ(shown.frames, 6u);
    ASSERT_TRUE(shown.latest);
    EXPECT_EQ(shown.latest->number, 6u) << "the last of six frames, counted from 1";
    EXPECT_EQ(std::holds_alternative<source_pictures::Rgba>(shown.latest->picture), odd);
}

INSTANTIATE_TEST_SUITE_P(Roads, CapturePictureWanted,
                         ::testing::Values(WantedCase{"AsDecoded", 64, 48, false},
                                           WantedCase{"ScaledToRgba", 63, 47, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Capture, PicturesNoLayoutCarriesArePublishedAsRgba) {
    TestFolder folder;
    const auto path = folder.path() / "odd.mkv";
    write_test_media(path, {.width = 63, .height = 47, .frames = 2, .sound = false});
    std::atomic<int> sunk = 0;
    auto handle = open_file(path, {}, {[&](const PlanesPictureRef&) { ++sunk; }, nullptr, nullptr});
    ASSERT_TRUE(handle) << open_failure_text(handle.error());
    wait_for_end(**handle);
    EXPECT_EQ((*handle)->frames(), 2u);
    EXPECT_EQ(sunk, 0);  // the frame sink sees decoded pictures only
    const auto latest = (*handle)->latest();
    ASSERT_TRUE(latest);
    const auto* rgba = std::get_if<source_pictures::Rgba>(&latest->picture);
    ASSERT_TRUE(rgba);
    EXPECT_EQ((*rgba).bytes->size(), 63u * 47 * 4);
    EXPECT_EQ(latest->width, 63u);
}

TEST(Capture, WithoutSoundTheSoundSinkIsNeverCalled) {
    TestFolder folder;
    const auto path = folder.path() / "silent.mkv";
    write_test_media(path, {.frames = 3, .sound = false});
    std::atomic<int> blocks = 0;
    auto handle =
        open_file(path, {}, {nullptr, [&](std::span<const float>) { ++blocks; }, nullptr});
    ASSERT_TRUE(handle);
    wait_for_end(**handle);
    EXPECT_FALSE((*handle)->has_sound());
    EXPECT_EQ(blocks, 0);
    EXPECT_EQ((*handle)->frames(), 3u);
}

TEST(Capture, ASeparateSoundInputFeedsTheCapturesSoundSink) {
    TestFolder folder;
    const auto picture = folder.path() / "picture.mkv";
    const auto sound = folder.path() / "sound.mkv";
    write_test_media(picture, {.frames = 3, .sound = false});
    write_test_media(sound, {.frames = 10});
    std::atomic<size_t> samples = 0;
    auto handle = open_file(
        picture, {}, {nullptr, [&](std::span<const float> b) { samples += b.size(); }, nullptr});
    ASSERT_TRUE(handle) << open_failure_text(handle.error());
    EXPECT_EQ(add_sound_input(**handle, {"matroska", sound.string()}), std::nullopt);
    EXPECT_TRUE((*handle)->has_sound());
    poll_until([&] { return samples >= 10u * 1920 * 2; });
    EXPECT_EQ(samples, 10u * 1920 * 2);
    wait_for_end(**handle);
    EXPECT_TRUE((*handle)->has_sound());  // the picture's own stream had none: it stays set
}

TEST(Capture, ASoundInputThatWillNotOpenLeavesTheCaptureWithoutSound) {
    TestFolder folder;
    const auto picture = folder.path() / "picture.mkv";
    const auto silent = folder.path() / "silent.mkv";
    write_test_media(picture, {.frames = 3, .sound = false});
    write_test_media(silent, {.frames = 3, .sound = false});
    auto handle = open_file(picture);
    ASSERT_TRUE(handle) << open_failure_text(handle.error());
    struct Case {
        CaptureInput input;
        std::string why;
    };
    const std::vector<Case> cases = {
        {{"matroska", silent.string()}, "the device sends no sound"},
        {{"matroska", (folder.path() / "missing.mkv").string()}, "No such file or directory"},
        {{"no-such-input", "x"}, "this FFmpeg has no no-such-input input"},
        {{"matroska", std::string("a\0b", 3)}, "nul byte found in provided data at position: 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(add_sound_input(**handle, c.input), c.why);
    }
    EXPECT_FALSE((*handle)->has_sound());
}

TEST(Capture, PacingKeepsTheFramesThePacerKeeps) {
    TestFolder folder;
    const auto path = folder.path() / "fast.mkv";
    write_test_media(path, {.frames = 50, .sound = false});
    auto handle = open_file(path, {.keep_fps = 10.0});
    ASSERT_TRUE(handle);
    wait_for_end(**handle);
    FramePacer pacer(10);
    uint64_t kept = 0;
    for (int frame = 0; frame < 50; ++frame) {
        kept += pacer.keep(frame * 0.04) ? 1 : 0;  // Matroska keeps milliseconds
    }
    EXPECT_EQ((*handle)->frames(), kept);
    EXPECT_LT(kept, 50u);
}

TEST(Capture, FailuresAreValues) {
    const CancelFlag stop = cancel_flag_new();
    stop->store(true);
    const auto cancelled = open_capture("/dev/video-none", {}, stop);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(open_failure_text(cancelled.error()), "opening \"/dev/video-none\" was called off");

    const auto no_input = open_capture_input("Cam", {"no-such-input", "x"}, {}, cancel_flag_new());
    ASSERT_FALSE(no_input);
    EXPECT_EQ(open_failure_text(no_input.error()),
              "can't open \"Cam\": this FFmpeg has no no-such-input input");

    TestFolder folder;
    const auto missing = open_file(folder.path() / "none.mkv");
    ASSERT_FALSE(missing);
    EXPECT_EQ(open_failure_text(missing.error()), "can't open \"Cam\": No such file or directory");
}

TEST(CaptureRequest, OptionsInOrder) {
    using Options = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(capture_options("dshow", {}),
              (Options{{"rtbufsize", "64M"}, {"audio_buffer_size", "40"}}));
    EXPECT_EQ(capture_options("dshow", {.pixel_format = "HEVC"}),
              (Options{{"vcodec", "hevc"}, {"rtbufsize", "64M"}, {"audio_buffer_size", "40"}}));
    EXPECT_EQ(
        capture_options(
            "v4l2",
            {.framerate = 29.97, .pixel_format = "NV12", .size = CaptureRequestSize{1280, 720}}),
        (Options{
            {"video_size", "1280x720"}, {"framerate", "30000/1001"}, {"input_format", "nv12"}}));
    EXPECT_EQ(capture_options("v4l2", {.pixel_format = "YV12"}), Options{});
    EXPECT_EQ(capture_input_for("/dev/video0").format, "v4l2");
}

}  // namespace
}  // namespace tandra
