#include "output/engine/outputs/output_entry.h"

#include <string>
#include <thread>

namespace tandra::output {

namespace {

constexpr auto finish_limit = std::chrono::seconds(3);
constexpr auto finish_look = std::chrono::milliseconds(10);

}  // namespace

OutputSnapshot finish_output_with_note(const OutputEntry& entry, std::string_view note,
                                       NoteWeight weight, const Clock& clock) {
    if (entry.stop) {
        entry.stop->store(true, std::memory_order_release);
        entry.stop->notify_all();
    }
    if (!entry.status) {
        return {};
    }
    const std::chrono::nanoseconds until = clock.monotonic_ns() + finish_limit;
    for (;;) {
        {
            SinkStatusGuard status(*entry.status);
            if (status->finished || clock.monotonic_ns() >= until) {
                status->note = std::string(note);
                if (weight == NoteWeight::Failure && !status->error) {
                    status->error = std::string(note);
                }
                return snapshot_of(*status);
            }
        }
        std::this_thread::sleep_for(finish_look);
    }
}

OutputSnapshot output_entry_snapshot(const OutputEntry& entry) {
    if (!entry.status) {
        return {};
    }
    try {
        return sink_status_snapshot(*entry.status);
    } catch (const BrokenLock&) {
        OutputSnapshot poisoned;
        poisoned.status.error = "sink status poisoned";
        poisoned.sink_state = SinkState::Failed;
        return poisoned;
    }
}

}  // namespace tandra::output
