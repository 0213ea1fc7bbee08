#pragma once
// One output as the encode's outputs table keeps it: what it was added with, the parts of its sink
// that others may touch (the status, the stop flag, the mark flag), and the encode that owns it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "base/clock.h"
#include "base/named_lock.h"
#include "output/engine/outputs/output_target.h"
#include "output/engine/outputs/sink_status.h"

namespace tandra::output {

// Which AAC track an output takes: none, the encode's first; else the track with that number,
// counting from 1.
struct AacTrackChoice {
    std::optional<uint64_t> number;
    friend bool operator==(const AacTrackChoice&, const AacTrackChoice&) = default;
};

struct OutputEntry {
    OutputTarget target;
    std::optional<OutputExtra> extra;
    AacTrackChoice track;
    std::optional<uint64_t> picture_number;
    std::chrono::nanoseconds delay{0};
    std::chrono::nanoseconds second_duration{0};
    std::shared_ptr<SinkStatusCell> status;
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<std::atomic<uint8_t>> mark;
    uint64_t owner = 0;  // the encode that added it
};

// Output ids in increasing order.
using OutputTable = std::map<uint64_t, OutputEntry>;
using SharedOutputTable = std::shared_ptr<NamedLock<OutputTable>>;

// How a finishing note weighs: a plain note, or the reason the output ended badly, which also
// becomes its error when the sink has none of its own (so the report never reads as a clean end).
enum class NoteWeight { Note, Failure };

// Raises the output's stop flag, waits at most 3 s of `clock`'s monotonic time for its sink to
// finish (looking every 10 ms), records the note in its status and returns its report.
OutputSnapshot finish_output_with_note(const OutputEntry& entry, std::string_view note,
                                       NoteWeight weight = NoteWeight::Note,
                                       const Clock& clock = system_clock());

// A copy of the output's status as it is now; with its status lock broken, a report whose error is
// "sink status poisoned".
OutputSnapshot output_entry_snapshot(const OutputEntry& entry);

}  // namespace tandra::output
