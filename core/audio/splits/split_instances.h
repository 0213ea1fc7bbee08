#pragma once
// The plug-in instances behind the splitting filters: made and dropped as the collection's
// ports come and go, handed to the engine as its split list when anything about them changed,
// and their health written as one line per split when it is worth a line. All of it runs on the
// audio bridge's thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/engine/audio_shared.h"
#include "audio/engine/split.h"
#include "audio/splits/split_ports.h"
#include "model/state/model_state.h"

namespace tandra {

struct SplitInstanceRings {
    uint64_t ring = 0;  // tells one shared output ring from the next
    uint64_t outputs = 0;
};

struct SplitInstanceInfo {
    uint32_t flags = 0;  // 2: bypassed, 1: makes the VOD copy
    int64_t latency_ns = 0;
};

// The plug-in manager's side of the splitting filters. Each call takes the manager's own lock.
class SplitPluginHost {
  public:
    virtual ~SplitPluginHost() = default;
    virtual void remove_instance(std::string_view name) = 0;
    // Makes the instance, or checks the one of that name, and answers its handle.
    virtual uint64_t make_instance(std::string_view name, std::string_view plugin,
                                   std::string_view kind, std::string_view settings) = 0;
    // None while the instance has no shared rings yet.
    virtual std::optional<SplitInstanceRings> instance_rings(uint64_t handle) = 0;
    virtual std::optional<SplitInstanceInfo> instance_info(uint64_t handle) = 0;
    // A fresh exchange with the instance over its current rings, run by the mixer.
    virtual std::unique_ptr<audio::Splitter> open_exchange(uint64_t handle) = 0;
};

// The engine's split modes: the split replaces the source, makes its VOD copy, or is bypassed.
inline constexpr uint8_t split_mode_live = 0;
inline constexpr uint8_t split_mode_vod_copy = 1;
inline constexpr uint8_t split_mode_bypass = 2;

// "Live", "VodCopy" or "Bypass".
std::string_view split_mode_text(uint8_t mode);
// Bypass when flag 2 is set or there is no information, else VodCopy when flag 1 is set, else
// Live.
uint8_t split_mode_of(const std::optional<SplitInstanceInfo>& info);
// Nanoseconds at 48000 Hz, a negative latency counted as none.
uint64_t split_latency_frames(int64_t latency_ns);

struct SplitSummary {
    std::string source;
    uint64_t instance = 0;
    uint64_t outputs = 0;
    uint64_t latency_frames = 0;
    uint8_t mode = split_mode_bypass;
    friend bool operator==(const SplitSummary&, const SplitSummary&) = default;
};

struct SplitReported {
    std::string summary;
    uint64_t late_base = 0;  // the late blocks last reported, down to a multiple of 100
};

// Kept by the audio bridge between passes.
struct SplitRegistry {
    std::vector<SplitSummary> summaries;  // of the last hand-over
    std::map<Uuid, uint64_t> instances;   // filter id to instance handle
    std::map<uint64_t, uint64_t> rings;   // instance handle to the ring last seen
    std::map<std::string, SplitReported, std::less<>> reported;  // by source id text
};

using SplitLineSink = std::function<void(const std::string& line)>;

// Drops the instances of filters no longer among `ports`, makes or checks one per port, and
// answers the engine's new split list, or none when nothing changed since the last one. A split
// whose instance has no rings yet is left out; one whose ring is new carries a fresh exchange.
// Each split of a new list is written as a line.
std::optional<std::vector<audio::SplitEntry>> sync_split_instances(
    SplitRegistry& registry, SplitPluginHost& host, const std::vector<SplitPort>& ports,
    const SplitLineSink& write_line);

// One line per split whose outputs or presence in the mixer changed, or whose blocks that came
// back late passed the next hundred. `levels` and `stats` are the engine's copies.
void log_split_status(SplitRegistry& registry, const ModelState& state,
                      const std::vector<audio::SourceLevels>& levels,
                      const std::vector<audio::SplitStat>& stats, const SplitLineSink& write_line);
// The same with the collection's ports already listed (`list_split_ports`).
void log_split_status(SplitRegistry& registry, const ModelState& state,
                      const std::vector<SplitPort>& ports,
                      const std::vector<audio::SourceLevels>& levels,
                      const std::vector<audio::SplitStat>& stats, const SplitLineSink& write_line);

}  // namespace tandra
