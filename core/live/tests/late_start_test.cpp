// When a recording or a stream began, from a starved start: the encoder takes no picture for
// seconds after the start was asked for, while the program's pictures wait for it or are dropped.
// What was written counts from the first written picture's own time, not from when the late
// encoder let it go: the delay told plus the length of the file (or of the server's copy) is the
// time from the start to the stop. Pushed to nginx with its RTMP module started by the test; the
// file and the copy read back with ffprobe.

#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "held_encoder.h"
#include "json/write.h"
#include "live/handle_output.h"
#include "live/live_control.h"
#include "test_peers.h"

namespace tandra::live::late_start {

using namespace std::chrono_literals;
using held::counter;
using held::fps;
using held::frame_interval;
using held::HeldEncoder;
using held::height;
using held::OneStream;
using held::picture;
using held::small_ask;
using held::start_destination;
using held::video_time_line;
using held::VideoTimeLine;
using held::width;
namespace peers = output::stream::test;

// How long the encoder takes no picture, and how long the program draws in all.
constexpr auto held_for = 2500ms;
constexpr uint64_t pictures = 5 * fps;

double ms_between(std::chrono::steady_clock::time_point from,
                  std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// What one start made: the delay it told and the file (or copy) to measure.
struct Told {
    std::optional<uint64_t> after_ms;
    std::filesystem::path file;
    std::string shown;
};

// The program's pictures in real time from `start`, the encoder held for its first seconds; the
// stop comes as the last picture's frame interval ends, and is returned.
std::chrono::steady_clock::time_point draw_and_stop(LinkedEncode& encode, HeldEncoder& encoder) {
    const auto start = std::chrono::steady_clock::now();
    bool held = true;
    for (uint64_t index = 0; index < pictures; ++index) {
        std::this_thread::sleep_until(start + index * frame_interval);
        if (held && std::chrono::steady_clock::now() - start >= held_for) {
            encoder.release();
            held = false;
        }
        offer_linked_picture(encode, index, picture(index), false);
    }
    std::this_thread::sleep_until(start + pictures * frame_interval);
    return std::chrono::steady_clock::now();
}

TEST(LateStart, TheDelayToldAndTheLengthWrittenSpanTheTimeFromTheStartToTheStop) {
    for (const bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "a stream" : "a recording");
        HeldEncoder encoder;
        encoder.hold();
        peers::NginxRtmp nginx;
        peers::TempFolder folder;
        Told told;
        const auto asked = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point stopped;
        if (stream) {
            ASSERT_NO_FATAL_FAILURE(nginx.start());
            LiveControl live;
            OneStream started;
            ASSERT_NO_FATAL_FAILURE(start_destination(
                live, small_ask(), "rtmp://127.0.0.1:" + std::to_string(nginx.port) + "/live/late",
                started, asked));
            stopped = draw_and_stop(*started.encode, encoder);
            const json::Value answer = live_stop(live, false);
            const json::Value* canvases = answer.find("canvases");
            ASSERT_TRUE(canvases != nullptr && canvases->if_array() &&
                        canvases->if_array()->size() == 1)
                << json::to_compact_text(answer);
            const json::Value& ended = (*canvases->if_array())[0];
            told.shown = json::to_compact_text(ended);
            if (counter(ended, "first_picture_after_ms") != UINT64_MAX) {
                told.after_ms = counter(ended, "first_picture_after_ms");
            }
            nginx.process.stop(SIGQUIT);
            told.file = nginx.recording("late");
        } else {
            told.file = folder.path / "late.mkv";
            auto encode = start_linked_encode(small_ask(), told.file, nullptr);
            ASSERT_TRUE(encode) << encode.error().message;
            HandleOutput output(*encode, output::EncodeSettings{}, asked);
            stopped = draw_and_stop(**encode, encoder);
            const output::OutputReport report = output.finish();
            told.after_ms = report.first_picture_after_ms;
            told.shown = "written_frames " + std::to_string(report.written_frames);
        }
        ASSERT_TRUE(told.after_ms) << told.shown;
        const VideoTimeLine written = video_time_line(told.file);
        ASSERT_GT(written.frames, 0u) << told.shown;
        // The held start is inside the file, the first picture held in its place; the encoder's
        // late start is no part of the delay.
        const double spanned = static_cast<double>(*told.after_ms) + written.seconds * 1000;
        EXPECT_NEAR(spanned, ms_between(asked, stopped), 2 * 1000.0 / fps + 1)
            << "told " << *told.after_ms << " ms, written " << written.seconds << " s\n"
            << told.shown;
    }
}

// A tick begun before the recording started, its drawing done after the start: its picture lies
// before the encode's sound, so the file starts with the next tick, as the file's first picture.
TEST(LateStart, ATickBegunBeforeTheStartIsNoPictureOfTheFile) {
    HeldEncoder encoder;
    peers::TempFolder folder;
    const std::filesystem::path file = folder.path / "first.mkv";
    auto encode = start_linked_encode(small_ask(), file, nullptr);
    ASSERT_TRUE(encode) << encode.error().message;
    HandleOutput output(*encode, output::EncodeSettings{});
    const auto start = std::chrono::steady_clock::now();
    offer_linked_picture(**encode, 0, picture(0), false, start - 10 * frame_interval);
    constexpr uint64_t own = fps;
    for (uint64_t index = 1; index <= own; ++index) {
        const auto tick = start + index * frame_interval;
        std::this_thread::sleep_until(tick);
        offer_linked_picture(**encode, index, picture(index), false, tick);
    }
    const output::OutputReport report = output.finish();
    EXPECT_EQ(report.frames, own);
    EXPECT_EQ(report.repeated + report.skipped, 0u) << "the first tick of its own is its 0";
    const VideoTimeLine written = video_time_line(file);
    EXPECT_EQ(written.frames, own);
    EXPECT_EQ(written.lacking(), 0) << written.seconds << " s";
}

}  // namespace tandra::live::late_start
