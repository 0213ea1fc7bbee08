#pragma once
// The sources recorded on their own beside a program recording: each frame the recording takes,
// every source recording is checked (the recording failed, the source went, its own output failed
// or falls behind, no time left before the next tick) and stopped with why, or its source is drawn
// alone and sent to its encoder.

#include <chrono>
#include <cstddef>
#include <string_view>

#include "base/error.h"
#include "clock/clock_shared.h"
#include "clock/delivery/encode_group.h"
#include "clock/delivery/pending_frame.h"
#include "clock/grid/tick_clock.h"

namespace tandra::clock {

inline constexpr std::string_view source_recording_program_stopped = "program recording stopped";
inline constexpr std::string_view source_recording_source_removed = "the source was removed";
inline constexpr std::string_view source_recording_no_capacity =
    "source recording stopped because there isn't enough encoder capacity; program recording "
    "has priority";
inline constexpr std::string_view source_recording_no_picture =
    "the source has no picture to record";

// A source recording's first frames (one second at 30 frames a second), while the source's first
// drawings and its encoder warm up, are never stopped for encoder capacity: a slow drawing among
// them, or frames its output loses in them, are forgiven. From then on the drawing's time and the
// frames lost after them count.
inline constexpr uint64_t source_recording_grace_frames = 30;

// The next tick's grid point, on the clock the tick reads: a source drawing that would end at or
// after it is one the encoders have no time for.
struct DeliveryDeadline {
    const TickClock& clock;
    GridInstant at;
};

// Takes the group's source recording at `index` out of its list (the later ones move up), marks
// its lines of the status list with the reason, and finishes its output on a thread of its own
// ("tandra-source-finish"), or here when no thread can be started.
void stop_source_recording(EncodeGroup& group, size_t index, std::string_view reason);

// Waits up to `bound` for every finish still running on "tandra-source-finish" and joins those
// that ended; whether none was left running. One still running past the bound is kept, not
// joined.
bool join_source_finishes(std::chrono::milliseconds bound);

// Feeds the source recordings of the recording group in `slot` for the delivered frame; nothing
// when the group is idle, records no source or did not take this very frame. The group's lock is
// held throughout, the renderer's inside it. An instant past the grid's range is an error and
// leaves the recordings as they were.
Result<void> feed_source_recordings(ClockShared& shared, GroupSlot& slot, const PendingFrame& frame,
                                    const DeliveryDeadline& deadline);

}  // namespace tandra::clock
