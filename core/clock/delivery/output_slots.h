#pragma once
// The outputs the clock's shared state owns: per canvas a recording, a live-group and a
// replay-group slot, the replay buffer's outputs, and the further live destinations with their
// shared encode groups. Each sits behind its own named lock; whoever changes several takes
// "output setup", then "output change", then "replay" and a canvas's "recording".

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "answers/output_entries.h"
#include "base/named_lock.h"
#include "json/value.h"
#include "output/output_record.h"

namespace tandra::clock {

enum class OutputState : uint8_t {
    EncoderOnly,  // the encoder runs without a recording file, kept for the replay buffer
    Recording,
};

// One slot's output, and the further outputs that take the same encode.
struct SlotOutput {
    OutputState state = OutputState::Recording;
    std::unique_ptr<output::EncodingOutput> output;
    std::vector<std::unique_ptr<output::EncodingOutput>> further;
};

using OutputSlot = NamedLock<std::optional<SlotOutput>>;

struct RecordingSlotContent {
    std::optional<SlotOutput> output;
    // The sources' own recordings that start and stop with this one.
    std::vector<IsoRecording> iso;
    // Values waiting for the recording's next write; dropped when it stops.
    std::vector<json::Value> queued;
};

using RecordingSlot = NamedLock<RecordingSlotContent>;

// Where a replay output takes its pictures from.
inline constexpr uint8_t replay_shares_recording_encode = 0;
inline constexpr uint8_t replay_takes_stream_encode = 1;

struct ReplayOutput {
    uint8_t canvas = output::main_canvas;
    uint8_t encode_source = replay_takes_stream_encode;
    std::unique_ptr<output::EncodingOutput> output;
};

// Up to two outputs, one per canvas.
struct ReplayBuffer {
    std::vector<ReplayOutput> outputs;
};

// Outputs of further destinations that share one encode.
using SharedOutputGroup = NamedLock<std::vector<std::unique_ptr<output::EncodingOutput>>>;

struct MoreDestination {
    uint8_t canvas = output::main_canvas;
    std::shared_ptr<SharedOutputGroup> group;  // none: the destination encodes alone
};

struct CanvasOutputSlots {
    RecordingSlot recording{"recording"};
    OutputSlot live_group{"group"};
    OutputSlot replay_group{"group"};
};

struct OutputSlots {
    NamedLock<std::monostate> setup{"output setup"};
    std::array<CanvasOutputSlots, 2> canvases;  // by canvas code
    NamedLock<std::optional<ReplayBuffer>> replay{"replay"};
    NamedLock<std::vector<MoreDestination>> more{"more"};
    // Hears the events for the output triggers (a code and a value) while a collection's feed
    // is linked; none: nobody listens.
    NamedLock<std::function<void(uint32_t code, int64_t value)>> triggers{"triggers"};
};

}  // namespace tandra::clock
