#include "clock/delivery/source_recordings.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/thread.h"
#include "output/output_record.h"

namespace tandra::clock {

namespace {

constexpr GridDuration least_render_time = duration_from_ns(1'000'000);

// An output's failure text, if it reports one; no output reports nothing wrong.
std::optional<std::string> output_failure(const output::EncodingOutput* output) {
    return output ? output->status().error : std::nullopt;
}

uint64_t output_lost_frames(const output::EncodingOutput* output) {
    if (!output) {
        return 0;
    }
    const output::OutputReport report = output->status();
    return report.dropped + report.skipped;
}

// The finishes still running, kept so a closing core can wait for them: the process's one list,
// never destroyed (a finish past every bound is kept, never joined).
struct Finishing {
    NamedThread thread;
    std::shared_ptr<bool> done;  // under the list's lock
};
struct FinishingOutputs {
    std::mutex lock;  // "source finishes"
    std::condition_variable ended;
    std::vector<Finishing> running;
};
FinishingOutputs& finishing_outputs() {
    static auto* list = new FinishingOutputs();
    return *list;
}

// Takes the finished ones out of the list, to be joined outside its lock.
std::vector<Finishing> take_finished(FinishingOutputs& list) {
    std::vector<Finishing> ended;
    std::erase_if(list.running, [&](Finishing& f) {
        if (!*f.done) {
            return false;
        }
        ended.push_back(std::move(f));
        return true;
    });
    return ended;
}

// The output's encoder and sinks are stopped away from the clock thread, which must not wait for
// a file to close; a refused thread finishes it here rather than leave it running.
void finish_apart(std::shared_ptr<output::EncodingOutput> output) {
    if (!output) {
        return;
    }
    FinishingOutputs& list = finishing_outputs();
    std::vector<Finishing> ended;
    try {
        std::lock_guard guard(list.lock);
        ended = take_finished(list);
        auto done = std::make_shared<bool>(false);
        NamedThread thread("tandra-source-finish", [output, done, &list] {
            (void)output->finish();
            std::lock_guard finished(list.lock);
            *done = true;
            list.ended.notify_all();
        });
        list.running.push_back(Finishing{std::move(thread), std::move(done)});
    } catch (const std::system_error&) {
        (void)output->finish();
    }
}

// Why the source recording must stop before it is drawn, if it must.
std::optional<std::string> stop_reason(const SourceRecording& recording,
                                       const std::optional<std::string>& program_failure,
                                       const TickSnapshot& snapshot, GridInstant drawing_ends,
                                       GridInstant deadline) {
    if (program_failure) {
        return std::string(source_recording_program_stopped);
    }
    if (!snapshot_holds_source(snapshot, recording.source)) {
        return std::string(source_recording_source_removed);
    }
    if (std::optional<std::string> own = output_failure(recording.output.get())) {
        return own;
    }
    if (recording.frames_drawn >= source_recording_grace_frames &&
        (output_lost_frames(recording.output.get()) > recording.lost_while_starting ||
         drawing_ends >= deadline)) {
        return std::string(source_recording_no_capacity);
    }
    return std::nullopt;
}

// Draws the source alone; a picture replaces the last one, a failure keeps it. The drawing's
// time, at least 1 ms, is kept for the next frame's capacity check.
void draw_source(ProgramRenderer* renderer, SourceRecording& recording, const PendingFrame& frame,
                 const TickClock& clock) {
    const GridInstant started = clock.now();
    if (renderer) {
        Result<SharedPicture> drawn = renderer->draw_source_picture(
            frame.snapshot, recording.source, frame.unix_ms, recording.width, recording.height);
        if (drawn && *drawn) {
            recording.picture = std::move(*drawn);
        }
    }
    recording.render_time = std::max(saturating_between(started, clock.now()), least_render_time);
}

}  // namespace

bool join_source_finishes(std::chrono::milliseconds bound) {
    FinishingOutputs& list = finishing_outputs();
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::vector<Finishing> ended;
    bool all_ended = false;
    {
        std::unique_lock guard(list.lock);
        all_ended = list.ended.wait_until(guard, deadline, [&] {
            return std::ranges::all_of(list.running, [](const Finishing& f) { return *f.done; });
        });
        ended = take_finished(list);
    }
    for (Finishing& f : ended) {
        f.thread.join();
    }
    return all_ended;
}

void stop_source_recording(EncodeGroup& group, size_t index, std::string_view reason) {
    if (index >= group.source_recordings.size()) {
        return;
    }
    SourceRecording stopped = std::move(group.source_recordings[index]);
    group.source_recordings.erase(group.source_recordings.begin() +
                                  static_cast<std::ptrdiff_t>(index));
    for (SourceRecordingStatus& line : group.source_statuses) {
        if (line.source == stopped.source) {
            line.ok = false;
            line.error = std::string(reason);
        }
    }
    finish_apart(std::move(stopped.output));
}

Result<void> feed_source_recordings(ClockShared& shared, GroupSlot& slot, const PendingFrame& frame,
                                    const DeliveryDeadline& deadline) {
    auto guard = slot.strict();
    if (!guard->has_value()) {
        return {};
    }
    EncodeGroup& group = **guard;
    if (group.source_recordings.empty() || group.last_frame != frame.frame_no) {
        return {};
    }
    const std::optional<std::string> program_failure = output_failure(group.output.get());
    auto renderer = shared.renderer_slot.lenient();
    size_t i = 0;
    while (i < group.source_recordings.size()) {
        SourceRecording& recording = group.source_recordings[i];
        const Result<GridInstant> drawing_ends =
            add_duration(deadline.clock.now(), recording.render_time);
        if (!drawing_ends) {
            return fail("overflow when adding duration to instant");
        }
        if (std::optional<std::string> why = stop_reason(recording, program_failure, frame.snapshot,
                                                         *drawing_ends, deadline.at)) {
            stop_source_recording(group, i, *why);
            continue;
        }
        if (recording.first_frame == frame_unset) {
            recording.first_frame = frame.frame_no;
        }
        draw_source(renderer->get(), recording, frame, deadline.clock);
        if (!recording.picture) {
            stop_source_recording(group, i, source_recording_no_picture);
            continue;
        }
        if (++recording.frames_drawn <= source_recording_grace_frames) {
            recording.lost_while_starting = output_lost_frames(recording.output.get());
        }
        if (recording.encoder) {
            const uint64_t index = (frame.frame_no - recording.first_frame) / frame_divisor(group);
            recording.encoder->send_frame({{}, frame.pts, recording.picture, index, true});
        }
        ++i;
    }
    return {};
}

}  // namespace tandra::clock
