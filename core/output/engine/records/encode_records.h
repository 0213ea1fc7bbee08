#pragma once
// What flows into a running encode (its pictures and its sound blocks) and what it publishes for
// others to read (the picture path it wants, its statistics).

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandra::output {

// A picture on the graphics card, handed to an encoder that takes card input; defined with the
// card picture path.
struct CardPicture;

struct EncodePicture {
    std::vector<std::shared_ptr<const CardPicture>> cards;  // empty: the picture is in `pixels`
    std::optional<std::chrono::steady_clock::time_point> made_at;
    std::shared_ptr<const std::vector<uint8_t>> pixels;  // empty when the picture is on the card
    uint64_t index = 0;                                  // one step per frame interval
    bool nv12 = false;                                   // else 4-byte RGBA
};

// 480 frames (10 ms) of one mixer track, interleaved stereo at 48000 a second.
struct SoundBlock {
    uint64_t track = 0;
    uint64_t sequence = 0;  // +1 per block of the track
    std::shared_ptr<const std::vector<float>> samples;
    std::optional<std::chrono::steady_clock::time_point> made_at;
    // A source heard in it had no sound in time: the mixer's silence stands in for it.
    bool filled = false;
};

// How the frame clock should hand pictures to this encode. Mode 0: in memory only; 1: the card
// path waits for its first picture that checks out; 2: the encode switched to the card path.
struct EncodeInput {
    uint64_t mode = 0;
    // The full size first, then each active lower quality in rung order.
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    friend bool operator==(const EncodeInput&, const EncodeInput&) = default;
};

// The encode's running statistics; the field order is the order a snapshot is written in.
struct EncodeStats {
    std::string encoder;
    std::optional<std::string> encoder_card;
    uint64_t video_submitted = 0;
    double video_submit_ms = 0;
    double video_submit_max_ms = 0;
    uint64_t frames = 0;
    uint64_t repeated = 0;
    uint64_t skipped = 0;
    uint64_t dropped = 0;        // pictures the picture channel could not take
    // Pictures viewers lost: the skipped ones and the dropped ones whose place was held (a
    // dropped picture leaves a gap, repeated or skipped, so it is counted once).
    uint64_t lost = 0;
    // Of those, the pictures the program didn't draw in time (the frame clock fell behind): not
    // the encoder's doing.
    uint64_t not_drawn = 0;
    // Pictures the program didn't draw in time whose place the held picture took: not lost from
    // the time line (a stream's repeats), but its viewers saw the picture stand still.
    uint64_t not_drawn_held = 0;
    // Of `lost`, the pictures no output got anything for: the skipped ones and those dropped
    // that no gap placed. A dropped picture whose place was held went out as the held picture.
    uint64_t unsent = 0;
    // The rate the program's pictures came at, over the encode's run so far (pictures drawn per
    // second of the encode's frame rate; at most that rate).
    std::optional<double> canvas_fps;
    uint64_t audio_dropped = 0;  // sound blocks the sound channel could not take
    // The mixer's periods in the encode's sound that lacked a source heard in them (filled with
    // silence), each counted once whatever the tracks that lacked it; the period after the last
    // one counted. Sound cut off before the first picture is not counted: the outputs lack none.
    uint64_t audio_filled = 0;
    uint64_t audio_filled_from = 0;
    uint64_t bytes = 0;
    std::optional<std::string> error;
    uint64_t encoder_restarts = 0;
    std::optional<std::string> encoder_note;
    bool paused = false;
    uint64_t written_frames = 0;
    uint64_t written_ticks = 0;
    // When the file's first picture was written (its output's, as `written_frames`).
    std::optional<std::chrono::steady_clock::time_point> first_written_at;
    std::vector<uint8_t> rungs_encoding;  // the full quality first, then one per rung; 1 = on
    uint64_t sheds = 0;
    uint64_t restores = 0;
    std::optional<float> skipped_percent;
    std::optional<std::string> layers_note;
    // While the encoder can't keep up: "the encoder skipped 15.0% of frames".
    std::optional<std::string> lost_note;
    bool gpu_input = false;
    std::optional<std::string> gpu_input_note;
    std::optional<std::string> stalled;
    std::optional<std::string> fell_back_from;
    std::optional<std::string> fell_back_note;
    std::optional<std::string> skipped_hardware;
    bool zero_copy = false;
    friend bool operator==(const EncodeStats&, const EncodeStats&) = default;
};

}  // namespace tandra::output
