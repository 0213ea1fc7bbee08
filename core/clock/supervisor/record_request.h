#pragma once
// The JSON request of a recording start, read into what the recorder needs. When the caller names
// no encoder, one that opens is found, trying smaller outputs before the software encoder.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "json/value.h"

namespace tandra {

struct CanvasFacts {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps_num = 0;
    uint32_t fps_den = 0;
};

inline constexpr uint64_t vod_track_index = 99;

struct RecordRequest {
    std::string path;  // empty when the request has none
    // "x264"/"libx264" is the software encoder; none when the request gave a size but no encoder.
    std::optional<std::string> encoder;
    json::Value x264;  // the software encoder's options as read and checked; null for none
    std::vector<uint64_t> tracks;  // from 0; vod_track_index for the VOD track
    uint32_t fps_num = 1;
    uint32_t fps_den = 1;
    uint32_t width = 2;  // even, at least 2
    uint32_t height = 2;
    uint32_t bitrate_kbps = 0;
    uint32_t fixed = 2;  // the recorder takes it as it is
    bool audio = true;
};

struct RecordRequestServices {
    // The main or the vertical canvas of the current snapshot; none when it has no such canvas.
    std::function<std::optional<CanvasFacts>(bool vertical)> canvas;
    // Reads and checks the software encoder's options. A reader's failure is answered after
    // "x264 settings: ", a check's failure as it is.
    struct X264Outcome {
        Result<json::Value> options;
        bool read_failed = false;
    };
    std::function<X264Outcome(const json::Value&)> read_x264;
    // Tries the H.264 encoders in order at a size and rate; the name of the first that opens.
    std::function<Result<std::string>(uint32_t width, uint32_t height, uint32_t fps_num,
                                      uint32_t fps_den)>
        open_first_encoder;
    std::function<void(std::string_view line)> log;
};

// A side above 16384 pixels (asked for, or the canvas's when none is asked for) and a bitrate of
// 0 are refused before any encoder is tried.
Result<RecordRequest> read_record_request(const json::Value& request, bool vertical,
                                          const RecordRequestServices& services);

// The bitrate for an output when the request names none, in kbit/s.
uint32_t default_record_bitrate(uint32_t width, uint32_t height, uint32_t fps_num,
                                uint32_t fps_den);

}  // namespace tandra
