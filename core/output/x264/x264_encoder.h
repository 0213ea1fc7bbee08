#pragma once
// The software H.264 encoder as its callers see it: the tandra-x264 program is found, started
// from an X264Config, fed NV12 pictures with one frame-type line each on the keyframe pipe,
// restarted after a stop (at most 3 times in 30 s) and finished; its packets come back with the
// pictures' own time stamps.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "output/x264/x264_clock.h"
#include "output/x264/x264_options.h"
#include "output/x264/x264_timestamps.h"

namespace tandra {

struct X264Config {
    X264Options x264;
    uint32_t fps_num = 30;
    uint32_t fps_den = 1;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t kbps = 0;
    uint32_t gop_frames = 1;
    bool low_latency = false;
};

// One picture to encode: NV12 planes with their row strides.
struct X264Frame {
    const uint8_t* y = nullptr;
    size_t y_stride = 0;
    const uint8_t* uv = nullptr;
    size_t uv_stride = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool nv12 = true;
    std::optional<int64_t> pts;  // none: x264_next_pts
    bool keyframe = false;       // the picture type is I: a keyframe is forced
};

// An encoded access unit with the time stamps of the picture it came from.
struct X264Packet {
    std::vector<uint8_t> data;
    int64_t pts = 0;
    int64_t dts = 0;
    bool keyframe = false;
};

struct X264Process;

struct X264Encoder {
    std::string path;
    std::vector<std::string> arguments;
    X264Config config;
    std::vector<uint8_t> header;  // the first process's; restarts must send the same
    std::shared_ptr<const EncoderClock> clock;  // the writer's and the hang watch's
    std::unique_ptr<X264Process> process;
    std::deque<X264Packet> packets;
    std::optional<int64_t> newest_pts;  // of the pictures taken so far, across restarts
    struct Pending {
        std::vector<uint8_t> bytes;
        int64_t pts = 0;
        bool keyframe = false;
    };
    std::deque<Pending> unsent;
    std::deque<std::chrono::steady_clock::time_point> stops;
    uint64_t restarts = 0;
    std::optional<std::string> restart_note;
    std::optional<std::string> fatal;
    bool finished = false;

    X264Encoder();
    X264Encoder(X264Encoder&&) noexcept;
    X264Encoder& operator=(X264Encoder&&) noexcept;
    ~X264Encoder();
};

Result<std::string> find_x264();
Result<std::vector<std::string>> x264_arguments(const X264Config& config);
// `clock` none: the process's encoder clock.
Result<X264Encoder> open_x264_encoder(const X264Config& config,
                                      std::shared_ptr<const EncoderClock> clock = nullptr);
Result<void> x264_send_frame(X264Encoder& encoder, const X264Frame& frame);
Result<void> finish_x264(X264Encoder& encoder);
int64_t x264_next_pts(const X264Encoder& encoder);
// Fills `packet` with the next packet; "no packet yet" or "end of stream".
Result<void> read_x264_packet(X264Encoder& encoder, X264Packet& packet);

// The running process's id, for diagnostics and tests; none after a stop.
std::optional<int> x264_process_id(const X264Encoder& encoder);
// True while the running process's writer is inside a write.
bool x264_writer_busy(const X264Encoder& encoder);

}  // namespace tandra
