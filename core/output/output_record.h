#pragma once
// One running output (an encoder and the sinks it feeds) as the rest of the core sees it: its
// encode settings, its report, and the two ways it ends. The encoder engine's outputs implement
// the interface; the clock's output slots own them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandra::output {

// Canvas codes.
inline constexpr uint8_t main_canvas = 0;
inline constexpr uint8_t vertical_canvas = 1;

// One step of a quality ladder: a smaller picture at the output's rate divided by `divisor`.
struct Rendition {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t divisor = 1;
    friend bool operator==(const Rendition&, const Rendition&) = default;
};

// In a namespace of its own for the linker: the encode engine's settings record has the same
// name with other members, and a program holds both (the two headers never meet in one file).
inline namespace output_record {
struct EncodeSettings {
    std::string encoder;  // empty: left to the system
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps_num = 0;
    uint32_t fps_den = 0;
    std::vector<Rendition> renditions;
    friend bool operator==(const EncodeSettings&, const EncodeSettings&) = default;
};
}  // namespace output_record

// An output's counters while it runs and when it has closed.
struct OutputReport {
    std::string encoder;
    std::optional<std::string> encoder_card;
    uint64_t frames = 0;
    uint64_t repeated = 0;
    uint64_t skipped = 0;
    uint64_t dropped = 0;
    uint64_t lost = 0;  // pictures viewers lost: skipped, or dropped with their place held
    uint64_t not_drawn = 0;  // of those, the ones the program didn't draw in time
    std::optional<double> canvas_fps;  // the rate the program's pictures came at
    uint64_t audio_dropped = 0;  // in 10 ms blocks
    // 10 ms blocks the mixer filled with silence for a source heard in them whose sound was late.
    uint64_t audio_filled = 0;
    double video_submit_ms = 0;
    uint64_t bytes = 0;
    uint64_t written_frames = 0;
    uint64_t written_ticks = 0;
    std::optional<std::string> path;
    std::optional<std::string> error;  // what ended the output early
    // While the encoder can't keep up: "the encoder skipped 15.0% of frames".
    std::optional<std::string> lost_note;
    // When its first picture was written (milliseconds of Unix time) and how long after its
    // start was asked for; none until then.
    std::optional<uint64_t> first_picture_ms;
    std::optional<uint64_t> first_picture_after_ms;
    friend bool operator==(const OutputReport&, const OutputReport&) = default;
};

// What a recording file that was closed while its encoder runs on says of itself.
struct RecordingFileReport {
    std::string encoder;
    std::string path;
    uint64_t written_frames = 0;
    uint64_t written_ticks = 0;
    uint64_t dropped = 0;
    uint64_t audio_dropped = 0;
    uint64_t bytes = 0;
    std::optional<std::string> error;
    uint64_t audio_filled = 0;  // as the output report's
    friend bool operator==(const RecordingFileReport&, const RecordingFileReport&) = default;
};

class EncodingOutput {
  public:
    virtual ~EncodingOutput() = default;
    virtual EncodeSettings settings() const = 0;
    // A snapshot of the counters, with the encoder actually in use.
    virtual OutputReport status() const = 0;
    // Stops the encoder and every sink; called once, after which the output is only destroyed.
    virtual OutputReport finish() = 0;
    // Closes the recording file and leaves the encoder running for whoever else takes its
    // packets (the replay buffer).
    virtual RecordingFileReport close_recording_file() = 0;
};

}  // namespace tandra::output
