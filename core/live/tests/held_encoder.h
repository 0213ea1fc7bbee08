#pragma once
// What the tests of a stream's or a recording's time line share: the software encoder program
// behind a relay of the test's own that stops passing pictures on while the test holds it (the
// encode thread then waits inside its write, as a starved encoder does, and the pictures after
// it wait or are dropped), the program's pictures, and the video time line ffprobe reads back.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json/value.h"
#include "live/engine/linked_encode.h"
#include "live/live_control.h"
#include "test_peers.h"
#include "testing/ffprobe.h"

namespace tandra::live::held {

inline constexpr uint32_t width = 320;
inline constexpr uint32_t height = 240;
inline constexpr uint32_t fps = 30;
inline constexpr auto frame_interval = std::chrono::nanoseconds(1'000'000'000 / fps);

// A picture that changes every time, so that no frame is cheaper than another.
inline std::shared_ptr<const std::vector<uint8_t>> picture(uint64_t index) {
    auto pixels = std::make_shared<std::vector<uint8_t>>(size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* at = pixels->data() + (size_t{y} * width + x) * 4;
            at[0] = static_cast<uint8_t>(x + index * 3);
            at[1] = static_cast<uint8_t>(y + index * 5);
            at[2] = static_cast<uint8_t>(x ^ y);
            at[3] = 255;
        }
    }
    return pixels;
}

// The encode of these tests: small pictures at a constant rate (x264's CBR fills up to it), a key
// picture every second, no sound.
inline EncodeAsk small_ask() {
    EncodeAsk ask;
    ask.encoder = "x264";
    ask.width = width;
    ask.height = height;
    ask.fps_num = fps;
    ask.kbps = 600;
    ask.keyint_seconds = 1;
    ask.audio_on = false;
    return ask;
}

// A whole-number member of a status or an end answer; the largest number when it is missing.
inline uint64_t counter(const json::Value& status, const char* key) {
    const json::Value* value = status.find(key);
    const uint64_t* number = value != nullptr ? std::get_if<uint64_t>(&value->data) : nullptr;
    return number != nullptr ? *number : UINT64_MAX;
}

// TANDRA_X264 names the relay while this lives; the pictures stop at the encoder program while a
// hold file exists.
class HeldEncoder {
  public:
    HeldEncoder() {
        hold_ = folder_.path / "hold";
        const std::filesystem::path script = folder_.path / "held-x264";
        std::ofstream out(script);
        out << "#!/usr/bin/python3\n"
               "import os, subprocess, sys, time\n"
               "child = subprocess.Popen(['" TANDRA_X264_TEST_PROGRAM "'] + sys.argv[1:],\n"
               "                         stdin=subprocess.PIPE, close_fds=False)\n"
               "while True:\n"
               "    while os.path.exists('"
            << hold_.string()
            << "'):\n"
               "        time.sleep(0.005)\n"
               "    chunk = os.read(0, 65536)\n"
               "    if not chunk:\n"
               "        break\n"
               "    child.stdin.write(chunk)\n"
               "    child.stdin.flush()\n"
               "child.stdin.close()\n"
               "sys.exit(child.wait())\n";
        out.close();
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        ::setenv("TANDRA_X264", script.c_str(), 1);
    }
    ~HeldEncoder() { ::unsetenv("TANDRA_X264"); }
    HeldEncoder(const HeldEncoder&) = delete;
    HeldEncoder& operator=(const HeldEncoder&) = delete;

    void hold() { std::ofstream(hold_).put('\n'); }
    void release() { std::filesystem::remove(hold_); }

  private:
    output::stream::test::TempFolder folder_;
    std::filesystem::path hold_;
};

// The video of a file as ffprobe reads it: its pictures, and the span of its time line from the
// first picture's start to the last one's end (one frame interval after its time).
struct VideoTimeLine {
    uint64_t frames = 0;
    double seconds = 0;
    // The pictures missing from that span at `fps`.
    int64_t lacking() const {
        return static_cast<int64_t>(std::llround(seconds * fps)) - static_cast<int64_t>(frames);
    }
};

inline VideoTimeLine video_time_line(const std::filesystem::path& file) {
    VideoTimeLine line;
    const std::vector<std::string> times = ffprobe::lines(
        file, "-select_streams v:0 -show_entries packet=pts_time -of csv=p=0");
    std::vector<double> seconds;
    for (const std::string& time : times) {
        char* end = nullptr;
        const double value = std::strtod(time.c_str(), &end);
        EXPECT_TRUE(end != time.c_str() && *end == '\0') << "ffprobe said: " << time;
        seconds.push_back(value);
    }
    if (seconds.empty()) {
        return line;
    }
    const auto [first, last] = std::minmax_element(seconds.begin(), seconds.end());
    line.frames = seconds.size();
    line.seconds = *last - *first + 1.0 / fps;
    return line;
}

// An encode of `ask` with one stream to `address`: the live control's one destination, "Nginx",
// started at `started_at` (when it is made, unless given).
struct OneStream {
    std::shared_ptr<LinkedEncode> encode;
    uint64_t output = 0;
};

inline void start_destination(LiveControl& live, const EncodeAsk& ask, const std::string& address,
                              OneStream& started,
                              std::optional<std::chrono::steady_clock::time_point> started_at = {}) {
    auto encode = start_linked_encode(ask, {}, nullptr);
    ASSERT_TRUE(encode) << encode.error().message;
    StreamAsk stream;
    stream.address = address;
    auto output = add_linked_stream(**encode, stream);
    ASSERT_TRUE(output) << output.error().message;
    auto group = std::make_shared<SendGroup>();
    group->ask = ask;
    group->encode = *encode;
    group->destinations = 1;
    LiveDestination destination;
    destination.record.id = "nginx";
    destination.record.name = "Nginx";
    destination.record.protocol = "rtmp";
    destination.output = *output;
    destination.group = group;
    destination.started = started_at.value_or(std::chrono::steady_clock::now());
    live.more.strict()->push_back(destination);
    started = OneStream{*encode, *output};
}

}  // namespace tandra::live::held
