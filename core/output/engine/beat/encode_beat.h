#pragma once
// The heartbeat of one encode: the encode thread stamps its phase and the time it entered it as it
// works; callers, the stop and the watchdog read them without a lock to tell a busy encoder from a
// stuck one. The encoder's name and its last FFmpeg log lines sit under the lock "beat".
//
// Phases: 0 waiting for pictures, 1 taking a picture in, 2 putting a picture on the graphics card,
// 3 giving the encoder a picture, 4 waiting for its packets, 5 encoding the lower qualities,
// 6 encoding sound, 7 adding or closing an output, 8 closing the outputs, 9 bringing a picture back
// from the graphics card to check it. Only 1 to 6 and 9 are bounded work that a stall can be
// judged by.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/named_lock.h"

namespace tandra::output {

inline constexpr uint64_t beat_unset = std::numeric_limits<uint64_t>::max();
inline constexpr size_t beat_log_capacity = 64;

struct BeatWords {
    std::string encoder_name;       // empty until the encoder is open
    std::deque<std::string> lines;  // FFmpeg's last log lines, oldest first
};

struct EncodeBeat {
    EncodeBeat(std::shared_ptr<const Clock> clock);

    std::shared_ptr<const Clock> clock;
    std::chrono::nanoseconds epoch;  // the clock's monotonic reading when the beat was made
    std::atomic<uint64_t> last_beat_ms{0};
    std::atomic<uint8_t> phase{0};
    std::atomic<uint64_t> pictures_in{0};
    std::atomic<uint64_t> packets_out{0};
    std::atomic<uint64_t> first_picture_ms{beat_unset};
    std::atomic<uint64_t> last_picture_ms{beat_unset};
    std::atomic<uint64_t> last_packet_ms{beat_unset};
    std::atomic<bool> card_input{false};
    // Picture 0's instant on the steady clock (nanoseconds since its epoch), set once the encode
    // took its first picture: picture n lies n frame intervals after it.
    std::atomic<uint64_t> picture_zero_ns{beat_unset};
    mutable NamedLock<BeatWords> words{"beat"};
};

// Whole milliseconds since the beat's epoch; 0 when the clock is not past it.
uint64_t beat_now_ms(const EncodeBeat& beat);

// Picture 0's instant, once; later calls leave the first one.
void set_picture_zero(EncodeBeat& beat, std::chrono::steady_clock::time_point zero);

// The instant on the program's time line of the picture at `pts` (in `num`/`den` seconds, so a
// picture index in frame intervals): none before the first picture, or for a time before 0.
std::optional<std::chrono::steady_clock::time_point> picture_instant(const EncodeBeat& beat,
                                                                     int64_t pts, int32_t num,
                                                                     int32_t den);

// The encode thread entering `phase` now.
void stamp_beat(EncodeBeat& beat, uint8_t phase);

// True for the phases a stall is judged in: 1 to 6 and 9.
bool phase_is_watched(uint8_t phase);

struct BeatAge {
    uint8_t phase = 0;
    std::chrono::milliseconds since{0};
};

// The phase with the time since the last stamp (never negative); none outside phases 1 to 9.
std::optional<BeatAge> beat_age(const EncodeBeat& beat);

// "giving h264_nvenc a picture", "waiting for pictures" for 0 and unknown phases; an empty name
// reads "the encoder".
std::string describe_phase(const EncodeBeat& beat, uint8_t phase);

// Keeps at most 64 lines: the oldest goes first. Trailing white space is cut.
void beat_log_line(EncodeBeat& beat, std::string_view line);
// The last min(n, kept) lines, oldest first.
std::vector<std::string> beat_last_lines(const EncodeBeat& beat, size_t n);
std::string beat_encoder_name(const EncodeBeat& beat);
void set_beat_encoder_name(EncodeBeat& beat, std::string name);

}  // namespace tandra::output
