#pragma once
// The status an output's sink keeps of itself, behind the lock "sink status", and the coarse phase
// derived from it. The sink writes it; the engine reads copies.

#include <cstdint>
#include <optional>
#include <string>

#include "output/engine/named_lock.h"

namespace tandra::output {

enum class SinkPhase : uint8_t { Starting = 0, Live = 1, Reconnecting = 2, Stopped = 3, Failed = 4 };

struct SinkStatus {
    std::optional<std::string> state;  // the connection's word: "live", "reconnecting", ...
    std::optional<std::string> error;  // once set the sink counts as failed
    std::optional<std::string> note;
    uint64_t bytes = 0;
    uint64_t packets = 0;
    uint64_t video_frames = 0;
    uint64_t dropped = 0;
    bool paused = false;
    bool finished = false;  // the sink's work has ended
    friend bool operator==(const SinkStatus&, const SinkStatus&) = default;
};

struct SinkStatusCell {
    NamedLock<SinkStatus> status{"sink status"};
};

// Error: failed; finished: stopped; no state word: starting; then "live", "reconnecting",
// "stopped", "failed" and "refused" by their exact bytes, any other word starting.
SinkPhase sink_phase(const SinkStatus& status);

// What an output says of itself when it is looked at or when it has finished. An empty report
// stands for an output that was no longer there.
struct OutputSnapshot {
    std::optional<std::string> state;
    std::optional<std::string> error;
    std::optional<std::string> note;
    SinkPhase phase = SinkPhase::Starting;
    uint64_t bytes = 0;
    uint64_t packets = 0;
    uint64_t video_frames = 0;
    uint64_t dropped = 0;
    bool paused = false;
    friend bool operator==(const OutputSnapshot&, const OutputSnapshot&) = default;
};

OutputSnapshot snapshot_of(const SinkStatus& status);

}  // namespace tandra::output
