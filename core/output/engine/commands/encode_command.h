#pragma once
// The messages a caller sends to the encode thread. Each one that is answered carries the sending
// end of a reply channel of capacity 1, made for that one request; a reply channel dropped without
// a reply (the encode thread ended or let the command go) counts as no answer.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "base/channel.h"
#include "output/engine/outputs/output_entry.h"
#include "output/engine/outputs/output_target.h"
#include "output/engine/outputs/running_output.h"
#include "output/engine/outputs/sink_status.h"
#include "output/errors/output_error.h"

namespace tandra::output {

using AddOutputReply = std::expected<uint64_t, OutputError>;

struct AddOutput {
    AacTrackChoice track;
    std::optional<uint64_t> picture_number;  // none for stream destinations
    Sender<AddOutputReply> reply;
    std::optional<OutputExtra> extra;
    OutputTarget target;
    std::chrono::nanoseconds delay{0};  // at most 600 s
    std::chrono::nanoseconds second_duration{0};
    // The id the output keeps when it is sent to a new encode again; none: the next free one.
    std::optional<uint64_t> keep_id{};
};

// An output that keeps its id and its running sink on a new encode (the watchdog's move).
struct AdoptOutput {
    AddOutput add;
    RunningOutputPtr output;
    uint64_t id = 0;
};

struct RemoveOutput {
    Sender<OutputSnapshot> reply;
    uint64_t id = 0;
};

struct HandOverOutput {
    Sender<std::optional<RunningOutputPtr>> reply;
    uint64_t id = 0;
};

struct SetOutputPaused {
    Sender<std::optional<bool>> reply;  // paused now; none when the id names no live output
    uint64_t id = 0;
    bool paused = false;
};

struct ReplayBufferAdded {
    uint64_t id = 0;
    std::shared_ptr<ReplayBufferHandle> handle;
};
using AddReplayBufferReply = std::expected<ReplayBufferAdded, OutputError>;

struct AddReplayBuffer {
    Sender<AddReplayBufferReply> reply;
    int32_t seconds = 0;
    uint64_t megabytes = 0;
};

struct RetireOutput {
    Sender<OutputSnapshot> reply;
    uint64_t id = 0;
};

struct MarkOutput {
    Sender<bool> reply;  // true: the id named a live output, now marked
    uint64_t id = 0;
};

struct DropLowerQualities {
    Sender<std::monostate> reply;
};

// Not answered.
struct ReopenEncoder {
    std::string reason;
};

using EncodeCommand = std::variant<AddOutput, AdoptOutput, RemoveOutput, HandOverOutput,
                                   SetOutputPaused, AddReplayBuffer, RetireOutput, MarkOutput,
                                   DropLowerQualities, ReopenEncoder>;

}  // namespace tandra::output
