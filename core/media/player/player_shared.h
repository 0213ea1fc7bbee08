#pragma once
// What a media player's handle and its decode thread share: the queue of decoded pictures and
// the queue of sound chunks, each stamped with its time on the play timeline (seconds from the
// start of the file, growing on across loop passes), the seek request, where each loop pass
// begins, and the counters of how evenly playback runs. Every lock is taken alone, never nested.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/named_lock.h"
#include "media/pictures/planes_picture.h"

namespace tandra {

enum class PictureKind : uint64_t {
    rgba = 0,    // a tight RGBA copy (always for cover art)
    planes = 1,  // the decoded frame's planes, its RGBA copy made on first use
    none = 2,
};

struct QueuedPicture {
    PictureKind kind = PictureKind::none;
    RgbaBytes rgba;           // kind rgba
    PlanesPictureRef planes;  // kind planes
    double pts = 0;           // play-timeline seconds
    uint32_t width = 0;
    uint32_t height = 0;
};

// Interleaved stereo float at 48000 Hz: a chunk lasts samples / 96000 seconds.
struct AudioChunk {
    std::vector<float> samples;
    double time = 0;  // when its first sample plays
};

inline constexpr double stereo_samples_per_second = 96000.0;

inline double chunk_seconds(size_t samples) {
    return static_cast<double>(samples) / stereo_samples_per_second;
}

struct PassMark {
    uint64_t generation = 0;
    uint64_t pass = 0;
    double start = 0;
};

enum class UnevenKind : uint8_t { picture_late = 0, sound_ran_dry = 1 };

struct UnevenEvent {
    double time = 0;  // seconds since the player opened
    UnevenKind kind = UnevenKind::picture_late;
};

// Each the increase since the previous take.
struct PlaybackStats {
    uint64_t shown = 0;
    uint64_t late = 0;
    uint64_t dropped = 0;
    uint64_t ran_dry = 0;
    uint64_t uneven_reports = 0;
    friend bool operator==(const PlaybackStats&, const PlaybackStats&) = default;
};

inline constexpr size_t picture_queue_limit = 3;
inline constexpr size_t pass_marks_kept = 8;
inline constexpr double uneven_window_s = 10;
inline constexpr size_t uneven_events_reported = 6;

struct SeekRequest {
    std::optional<double> position;
    uint64_t generation = 0;
};

struct DecoderInUse {
    std::string name;
    bool on_card = false;
};

struct UnevenRecord {
    std::optional<double> last_report;
    std::deque<UnevenEvent> events;
    uint64_t reports = 0;
};

struct PlayerShared {
    PlayerShared(std::string file_name, const Clock& clock);

    std::string file_name;
    const Clock* clock;
    std::chrono::nanoseconds started;

    NamedLock<std::deque<AudioChunk>> audio{"audio"};
    NamedLock<std::deque<QueuedPicture>> pictures{"queue"};
    NamedLock<std::optional<std::string>> error{"error"};
    NamedLock<SeekRequest> seek{"seek"};
    std::atomic<uint64_t> seek_generation = 0;
    NamedLock<std::deque<PassMark>> passes{"passes", std::deque<PassMark>{PassMark{}}};
    std::atomic<double> shown_position = std::numeric_limits<double>::quiet_NaN();
    std::atomic<int64_t> position_moved_ms = -1;
    std::atomic<int64_t> position_step_ms = 0;  // between the last two moves; 0 before two
    std::atomic<uint64_t> dropped = 0;
    std::atomic<double> speed = 1.0;
    NamedLock<std::optional<DecoderInUse>> decoder{"decoder"};
    std::atomic<uint64_t> shown = 0;
    std::atomic<uint64_t> late = 0;
    std::atomic<uint64_t> ran_dry = 0;
    NamedLock<UnevenRecord> uneven{"uneven"};
    NamedLock<PlaybackStats> stats_taken{"taken"};
    std::atomic<uint32_t> wake_word = 0;
    NamedLock<bool> ended{"ended", false};
    std::atomic<bool> at_end_of_file = false;
};

// The stop flag the handle's release sets and the decode thread reads.
using StopFlag = NamedLock<bool>;
bool read_stop_flag(StopFlag& stop);

// Milliseconds and seconds since the player opened; 0 when the clock reads earlier.
int64_t elapsed_ms(const PlayerShared& shared);
double elapsed_s(const PlayerShared& shared);

// The peek position moved within the last 100 ms.
bool position_moving(const PlayerShared& shared);

// Where the renderer's position has got to by now: the position last asked, moved on at the
// player's speed for the time since, while the renderer keeps its pace (for up to twice the time
// between its last two moves: one that stopped moving is held or paused).
double position_by_now(const PlayerShared& shared);

// The seconds of sound waiting in the sound queue.
double queued_audio_seconds(PlayerShared& shared);

// Notes a stutter; six in the last 10 s write one "playing unevenly" line, at most one every
// 10 s.
void record_uneven_event(PlayerShared& shared, UnevenKind kind);

// The five counters as they stand (`uneven_reports` under its lock).
PlaybackStats read_playback_counters(PlayerShared& shared);

// The last component of the path, invalid text replaced; empty when there is none.
std::string player_file_name(const std::string& path);

}  // namespace tandra
