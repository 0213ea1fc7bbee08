#pragma once
// The state the engine's handle shares with the mixer and device threads: small parts, each
// behind its own lock, so a caller that adds a tap never waits for one that reads meters.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/engine/block.h"
#include "audio/engine/sample_ring.h"
#include "audio/engine/split.h"
#include "base/channel.h"

namespace tandra::audio {

enum class SourceStatus : uint8_t { Ok = 0, Reconnecting = 1, Waiting = 2, Unavailable = 3 };

struct MonitorCounters {
    std::atomic<uint64_t> underruns{0};
    std::atomic<uint64_t> silent_frames{0};
    std::atomic<uint64_t> server_underruns{0};
    std::atomic<uint64_t> dropped_frames{0};
};

struct MonitorBus {
    RingWriter ring;  // not valid while the bus has no open device
    float volume = 1.0f;
};

struct Cue {
    uint8_t state = 0;  // 0 playing, 1 fading out
    uint32_t fade_left = 0;
    std::shared_ptr<const std::vector<float>> samples;  // interleaved stereo
    uint64_t position = 0;                              // next frame
    float gain = 1.0f;
};

struct SourceLevels {
    std::string source;
    std::optional<std::string> error;
    std::array<std::optional<float>, 2> peak_db;
    std::array<std::optional<float>, 2> rms_db;
    uint64_t latency = 0;
    uint64_t split_misses = 0;
    uint64_t underruns = 0;
    float gain_reduction = 0.0f;
    SourceStatus state = SourceStatus::Ok;
};

// One block handed to one tap. `start` is on the monotonic clock.
struct TapBlock {
    uint64_t period = 0;
    SharedBlock samples;
    std::chrono::nanoseconds start{0};
    // A track's block: a source heard on it had no sound in time, and silence stands in for it.
    bool filled = false;
};

struct TrackTap {
    uint32_t track = 0;  // 0 to 5
    Sender<TapBlock> sender;
};

struct KeyedTap {
    std::string source;
    Sender<TapBlock> sender;
};

// The member list of a source tap, or the engine's VOD list.
struct TapSources {
    std::mutex mutex;
    std::vector<std::string> ids;
};

struct SourceTap {
    std::shared_ptr<TapSources> members;
    Sender<TapBlock> sender;
};

// Fed with one source's filtered sound on the mixer thread; must not block.
class Analyser {
  public:
    virtual ~Analyser() = default;
    virtual void analyse(std::span<const float> samples, std::size_t frames,
                         std::chrono::nanoseconds time) = 0;
};

// Called with track 1 once a period on the mixer thread; must not block.
class MixTap {
  public:
    virtual ~MixTap() = default;
    virtual void take(std::span<const float> track1, std::chrono::nanoseconds now) = 0;
};

struct VoiceTapStatus {
    std::atomic<uint64_t> periods{0};
    std::atomic<uint8_t> silent{0};
    std::atomic<uint8_t> has_input{0};
};

struct VoiceTap {
    std::string source;
    RingWriter ring;
    std::shared_ptr<VoiceTapStatus> status;
};

struct AudioShared {
    std::array<std::shared_ptr<MonitorCounters>, 4> monitor_counters{
        std::make_shared<MonitorCounters>(), std::make_shared<MonitorCounters>(),
        std::make_shared<MonitorCounters>(), std::make_shared<MonitorCounters>()};
    std::shared_ptr<TapSources> vod_sources = std::make_shared<TapSources>();

    std::mutex monitor_mutex;  // "monitor"
    std::array<MonitorBus, 4> monitor;

    std::mutex cues_mutex;  // "cues"
    std::vector<Cue> cues;

    std::atomic<uint64_t> late_periods{0};
    std::atomic<uint64_t> max_lateness_us{0};

    std::mutex levels_mutex;  // "levels"
    std::vector<SourceLevels> levels;

    std::mutex taps_mutex;  // "taps"
    std::vector<TrackTap> taps;
    std::mutex source_taps_mutex;  // "source taps"
    std::vector<SourceTap> source_taps;
    std::mutex clean_taps_mutex;  // "clean taps"
    std::vector<KeyedTap> clean_taps;
    std::mutex filtered_taps_mutex;  // "filtered taps"
    std::vector<KeyedTap> filtered_taps;
    std::mutex on_air_taps_mutex;  // "filtered on-air taps"
    std::vector<KeyedTap> on_air_taps;
    std::mutex analysis_mutex;  // "analysis"
    std::vector<std::pair<std::string, std::shared_ptr<Analyser>>> analysers;
    std::mutex mix_taps_mutex;  // "mix taps"
    std::vector<std::shared_ptr<MixTap>> mix_taps;
    std::mutex voice_taps_mutex;  // "voice taps"
    std::vector<VoiceTap> voice_taps;

    std::mutex splits_mutex;  // "splits": absent while nothing is pending
    std::optional<std::vector<SplitEntry>> splits;
    std::mutex split_stats_mutex;  // "split stats"
    std::vector<SplitStat> split_stats;

    std::atomic<bool> stop{false};
};

// What a producer hands the mixer for an input: a ring, or why there is none.
struct RingAttachment {
    SourceStatus status = SourceStatus::Ok;  // Ok: `reader` holds the ring
    std::string text;
    RingReader reader;
    std::shared_ptr<std::atomic<uint32_t>> rate_cell;  // the producer's current rate, if it varies
    uint32_t rate = mixer_rate;
    uint16_t channels = 2;
};

struct RingRegistry {
    std::mutex mutex;  // "rings"
    std::map<std::string, uint64_t, std::less<>> wanted;
    std::map<std::string, std::pair<uint64_t, RingAttachment>, std::less<>> attachments;
};

// Keeps the attachment when its generation is the wanted one (answers true); otherwise releases
// it. The caller holds the registry's lock.
bool attach_input_ring(RingRegistry& registry, const std::string& id, uint64_t generation,
                       RingAttachment attachment);
// Replaces the wanted set and releases the attachments no longer wanted. The caller holds the
// registry's lock.
void set_wanted_inputs(RingRegistry& registry,
                       const std::vector<std::pair<std::string, uint64_t>>& wanted);

// Adds `level` x source into each bus whose level is a positive finite number, the level
// counted at most 1.
void mix_into_monitor_buses(std::array<Block, 4>& buses, const Block& source,
                            const std::array<float, 4>& levels);

}  // namespace tandra::audio
