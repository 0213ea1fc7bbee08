#include "output/control/recording_stop.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "answers/output_entries.h"
#include "output/output_replies.h"

namespace tandra::output {
namespace {

struct RecordedRate {
    uint8_t canvas = main_canvas;
    uint32_t fps_num = 0;
    uint32_t fps_den = 0;
};

// What leaving each canvas's recording slot gave, for after "output change" is released.
struct StoppedRecordings {
    std::vector<RecordedRate> rates;
    std::vector<IsoRecording> iso;
    std::vector<std::pair<uint8_t, clock::SlotOutput>> taken;
    std::vector<std::pair<uint8_t, RecordingFileReport>> closed_files;
};

bool replay_shares_encode(clock::ClockShared& shared, uint8_t canvas) {
    auto replay = shared.output_slots.replay.strict();
    return replay->has_value() &&
           std::ranges::any_of((*replay)->outputs, [canvas](const clock::ReplayOutput& output) {
               return output.canvas == canvas &&
                      output.encode_source == clock::replay_shares_recording_encode;
           });
}

void leave_recording_slot(clock::ClockShared& shared, uint8_t canvas, StoppedRecordings& stopped) {
    const bool shared_encode = replay_shares_encode(shared, canvas);
    auto slot = shared.output_slots.canvases[canvas].recording.strict();
    if (!slot->output || !slot->output->output ||
        slot->output->state != clock::OutputState::Recording) {
        return;
    }
    const EncodeSettings settings = slot->output->output->settings();
    stopped.rates.push_back({canvas, settings.fps_num, settings.fps_den});
    std::ranges::move(slot->iso, std::back_inserter(stopped.iso));
    slot->iso.clear();
    slot->queued.clear();
    if (shared_encode) {
        if (std::optional<RecordingFileReport> file = end_recording_file(*slot->output)) {
            stopped.closed_files.emplace_back(canvas, std::move(*file));
        }
    } else {
        stopped.taken.emplace_back(canvas, std::move(*slot->output));
        slot->output.reset();
    }
}

json::Value stats_or_null(const OutputReport& report) {
    Result<json::Value> stats = output_stats_to_json(report);
    return stats ? std::move(*stats) : json::Value(nullptr);
}

}  // namespace

void post_output_trigger(clock::ClockShared& shared, int64_t value) {
    if (!frame_feed_snapshot(shared)) {
        return;
    }
    // Called with no lock held: the listener may ask the clock about the outputs.
    const std::function<void(uint32_t, int64_t)> listener = *shared.output_slots.triggers.lenient();
    if (listener) {
        listener(recording_trigger_code, value);
    }
}

void notify_remote_control(clock::ClockShared& shared) {
    const std::function<void()> wake = *shared.remote_wake.lenient();
    if (wake) {
        wake();
    }
}

std::optional<RecordingFileReport> end_recording_file(clock::SlotOutput& slot) {
    const bool was_recording = slot.state == clock::OutputState::Recording;
    slot.state = clock::OutputState::EncoderOnly;
    if (!was_recording || !slot.output) {
        return std::nullopt;
    }
    return slot.output->close_recording_file();
}

OutputReport finish_output(std::unique_ptr<EncodingOutput> output) {
    return output->finish();
}

json::Value stop_recording(clock::ClockShared& shared) {
    auto setup = shared.output_slots.setup.strict();
    StoppedRecordings stopped;
    {
        auto change = shared.output_change.strict();
        for (uint8_t canvas : {main_canvas, vertical_canvas}) {
            leave_recording_slot(shared, canvas, stopped);
        }
    }
    json::Value iso = finish_iso_recordings(std::move(stopped.iso));

    std::vector<CanvasStats> stats;
    for (auto& [canvas, slot] : stopped.taken) {
        // The outputs that took the recording's encode end before the encoder they take it from.
        for (auto& further : slot.further) {
            if (further) {
                (void)finish_output(std::move(further));
            }
        }
        stats.emplace_back(canvas, stats_or_null(finish_output(std::move(slot.output))));
    }
    for (const auto& [canvas, file] : stopped.closed_files) {
        stats.emplace_back(canvas, stats_or_null(recording_report(file)));
    }
    for (auto& [canvas, object] : stats) {
        const auto rate = std::ranges::find(stopped.rates, canvas, &RecordedRate::canvas);
        if (rate != stopped.rates.end() && object.is_object()) {
            (*object.if_object())["fps"] =
                json::Value(json::Object{{"num", rate->fps_num}, {"den", rate->fps_den}});
        }
    }
    std::ranges::stable_sort(stats, {}, &CanvasStats::first);

    notify_remote_control(shared);
    if (stopped.rates.empty()) {
        return error_reply("not recording");
    }
    post_output_trigger(shared, 0);
    json::Value reply = recording_stop_reply(stats);
    (*reply.if_object())["iso"] = std::move(iso);
    return reply;
}

}  // namespace tandra::output
