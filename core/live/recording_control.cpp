#include "live/recording_control.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answers/replies/pairing_codec.h"
#include "clock/supervisor/record_request.h"
#include "diagnostics/log_lines/diagnostic_line.h"
#include "live/handle_output.h"
#include "live/iso_recordings.h"
#include "live/live_canvas.h"
#include "live/program_drawing.h"
#include "model/state/model_queries.h"
#include "output/control/recording_stop.h"
#include "output/encoder_choice/h264_probe.h"
#include "output/output_replies.h"
#include "output/start/recording_canvas_paths.h"
#include "output/x264/x264_options_json.h"

namespace tandra::live {

namespace {

using output::error_reply;

clock::GroupSlot& recording_group(clock::ClockShared& shared, uint8_t canvas) {
    return canvas == output::main_canvas ? shared.main_recording : shared.vertical_recording;
}

bool canvas_records(clock::ClockShared& shared, uint8_t canvas) {
    auto slot = shared.output_slots.canvases[canvas].recording.strict();
    return slot->output && slot->output->output &&
           slot->output->state == clock::OutputState::Recording;
}

RecordRequestServices request_services(const ModelState& model) {
    RecordRequestServices services;
    services.canvas = [&model](bool vertical) -> std::optional<CanvasFacts> {
        const Canvas* canvas = vertical ? vertical_canvas(model) : main_canvas(model);
        if (canvas == nullptr) {
            return std::nullopt;
        }
        return CanvasFacts{canvas->resolution.width, canvas->resolution.height, canvas->fps.num,
                           canvas->fps.den};
    };
    services.read_x264 = [](const json::Value& member) {
        RecordRequestServices::X264Outcome outcome;
        // The reader's message already begins "x264 settings: ".
        Result<X264Options> read = read_x264_options(&member);
        outcome.options = read ? Result<json::Value>(member) : std::unexpected(read.error());
        return outcome;
    };
    services.open_first_encoder = [](uint32_t width, uint32_t height, uint32_t fps_num,
                                     uint32_t fps_den) {
        return output::probe_h264_encoders(width, height, fps_num, fps_den, false);
    };
    services.log = [](std::string_view line) { write_diagnostic_line(line); };
    return services;
}

// One canvas's recording, started but not yet in the slots.
struct StartedRecording {
    uint8_t canvas = output::main_canvas;
    std::filesystem::path path;
    std::string encoder;
    std::optional<std::string> asked_encoder;  // as the request names it
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps_num = 30;
    uint32_t fps_den = 1;
    std::unique_ptr<HandleOutput> output;
    std::shared_ptr<LinkedEncode> encode;
};

Result<StartedRecording> start_canvas_recording(const ProgramServices& services,
                                                const json::Value& request, uint8_t canvas,
                                                const std::filesystem::path& path,
                                                std::chrono::steady_clock::time_point asked) {
    const bool vertical = canvas == output::vertical_canvas;
    RecordRequest read =
        TRY(read_record_request(request, vertical, request_services(*services.model)));
    EncodeAsk ask;
    ask.tracks = read.tracks;
    ask.encoder = read.encoder;
    if (!read.x264.is_null()) {
        ask.x264 = TRY(read_x264_options(&read.x264));
    }
    ask.fps_num = read.fps_num;
    ask.fps_den = read.fps_den;
    ask.width = read.width;
    ask.height = read.height;
    ask.kbps = read.bitrate_kbps;
    ask.audio_on = read.audio;
    std::shared_ptr<LinkedEncode> encode =
        TRY(start_linked_encode(ask, path, read.audio ? services.engine : nullptr));
    StartedRecording out;
    out.canvas = canvas;
    out.path = path;
    out.encoder = linked_figures(*encode).encoder;
    out.asked_encoder = read.encoder;
    out.width = read.width;
    out.height = read.height;
    out.fps_num = read.fps_num;
    out.fps_den = read.fps_den;
    out.encode = encode;
    output::EncodeSettings settings;
    settings.encoder = out.encoder;
    settings.width = read.width;
    settings.height = read.height;
    settings.fps_num = read.fps_num;
    settings.fps_den = read.fps_den;
    out.output = std::make_unique<HandleOutput>(std::move(encode), settings, asked);
    return out;
}

json::Value stats_of(const output::OutputReport& report) {
    Result<json::Value> stats = output::output_stats_to_json(report);
    return stats ? std::move(*stats) : json::Value(nullptr);
}

// The sources' own recordings beside the main canvas's, when it records.
IsoStarted start_source_recordings(const ProgramServices& services,
                                   const std::vector<StartedRecording>& started) {
    const auto main = std::ranges::find(started, output::main_canvas, &StartedRecording::canvas);
    if (main == started.end()) {
        return {};
    }
    Result<LiveCanvasInfo> canvas = live_canvas_info(*services.model, false);
    if (!canvas) {
        return {};
    }
    IsoAsk ask;
    ask.program_path = main->path;
    ask.encoder = main->asked_encoder;
    ask.canvas_width = canvas->width;
    ask.canvas_height = canvas->height;
    ask.fps_num = main->fps_num;
    ask.fps_den = main->fps_den;
    const uint32_t fps = rate_rounded_up(main->fps_num, main->fps_den);
    ask.in_use = encodes_in_use(*services.clock, fps);
    for (const StartedRecording& one : started) {
        ask.in_use.push_back({one.width, one.height, rate_rounded_up(one.fps_num, one.fps_den)});
    }
    return iso_start(services, ask);
}

// Ends recordings that never got a picture and takes their files away again: the start that
// made them was refused.
void end_unrecorded(std::vector<StartedRecording> started, std::vector<IsoRecording> iso) {
    std::vector<std::filesystem::path> files;
    for (StartedRecording& one : started) {
        (void)one.output->finish();
        files.push_back(one.path);
    }
    for (const IsoRecording& one : iso) {
        files.push_back(one.path);
    }
    (void)finish_iso_recordings(std::move(iso));
    for (const std::filesystem::path& file : files) {
        std::error_code ignored;  // a file never written is no loss
        std::filesystem::remove(file, ignored);
    }
}

// The lines of the canvas's source recordings, read under its group's lock alone.
std::vector<clock::SourceRecordingStatus> source_lines(clock::ClockShared& shared,
                                                       uint8_t canvas) {
    auto group = recording_group(shared, canvas).strict();
    return group->has_value() ? (*group)->source_statuses
                              : std::vector<clock::SourceRecordingStatus>{};
}

}  // namespace

bool recording_running(clock::ClockShared& shared) {
    return canvas_records(shared, output::main_canvas) ||
           canvas_records(shared, output::vertical_canvas);
}

json::Value recording_start(const ProgramServices& services, const json::Value& request) {
    // How late the recording begins counts from the moment it was asked for.
    const auto asked = std::chrono::steady_clock::now();
    const json::Value* path_member = request.is_object() ? request.find("path") : nullptr;
    const std::string* path_text = path_member != nullptr ? path_member->if_string() : nullptr;
    if (path_text == nullptr || path_text->empty()) {
        return error_reply("no file chosen");
    }
    auto selection = read_output_selection(request);
    if (!selection) {
        return error_reply("canvas settings: " + selection.error().text());
    }
    if (Result<void> drawn = draw_for_output(services); !drawn) {
        return error_reply(drawn.error().message);
    }
    clock::ClockShared& shared = *services.clock;
    auto setup = shared.output_slots.setup.strict();
    if (recording_running(shared)) {
        return error_reply("already recording");
    }
    // Source recordings a program recording left behind end unanswered.
    for (uint8_t canvas : {output::main_canvas, output::vertical_canvas}) {
        std::vector<IsoRecording> left;
        {
            auto slot = shared.output_slots.canvases[canvas].recording.strict();
            left = std::move(slot->iso);
            slot->iso.clear();
        }
        (void)finish_iso_recordings(std::move(left));
    }
    const std::filesystem::path path(*path_text);
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) {
        return error_reply("a recording file with that name already exists");
    }
    const RecordedCanvases recorded =
        selection->canvas == OutputCanvas::main       ? RecordedCanvases::main_only
        : selection->canvas == OutputCanvas::vertical ? RecordedCanvases::vertical_only
                                                      : RecordedCanvases::both;
    const std::vector<std::filesystem::path> paths = canvas_recording_paths(recorded, path);
    std::vector<uint8_t> canvases;
    if (recorded != RecordedCanvases::vertical_only) {
        canvases.push_back(output::main_canvas);
    }
    if (recorded != RecordedCanvases::main_only) {
        canvases.push_back(output::vertical_canvas);
    }
    std::vector<StartedRecording> started;
    for (size_t i = 0; i < canvases.size() && i < paths.size(); ++i) {
        Result<StartedRecording> one =
            start_canvas_recording(services, request, canvases[i], paths[i], asked);
        if (!one) {
            // Nothing half-started stays behind.
            for (StartedRecording& earlier : started) {
                (void)earlier.output->finish();
            }
            return error_reply(one.error().message);
        }
        started.push_back(std::move(*one));
    }
    IsoStarted iso = start_source_recordings(services, started);
    {
        // The clock holds the outputs' changes through its tick: a clock starved of the processor
        // could keep them for minutes while the recording waits unsaid.
        auto change = shared.output_change.try_strict_for(recording_start_patience);
        if (!change) {
            end_unrecorded(std::move(started), std::move(iso.recordings));
            return error_reply(std::string(clock_too_busy_text));
        }
        for (StartedRecording& one : started) {
            auto slot = shared.output_slots.canvases[one.canvas].recording.strict();
            slot->output = clock::SlotOutput{clock::OutputState::Recording, nullptr, {}};
            clock::EncodeGroup group;
            group.encoder = std::make_shared<HandlePort>(one.encode);
            group.width = one.width;
            group.height = one.height;
            if (one.canvas == output::main_canvas) {
                group.source_recordings = std::move(iso.feeds);
                group.source_statuses = std::move(iso.lines);
                slot->iso = std::move(iso.recordings);
            }
            *recording_group(shared, one.canvas).strict() = std::move(group);
            slot->output->output = std::move(one.output);
        }
    }
    output::notify_remote_control(shared);
    output::post_output_trigger(shared, 1);

    const StartedRecording& first = started.front();
    json::Array written;
    for (const StartedRecording& one : started) {
        written.emplace_back(one.path.string());
    }
    return json::Value(json::Object{
        {"canvas", json::Value(selection->canvas == OutputCanvas::main       ? "main"
                               : selection->canvas == OutputCanvas::vertical ? "vertical"
                                                                             : "both")},
        {"encoder", json::Value(first.encoder)},
        {"height", json::Value(first.height)},
        {"iso", json::Value(std::move(iso.statuses))},
        {"joined_replay_buffer", json::Value(false)},
        {"ok", json::Value(true)},
        {"path", json::Value(first.path.string())},
        {"paths", json::Value(std::move(written))},
        {"width", json::Value(first.width)},
    });
}

json::Value recording_pause(clock::ClockShared& shared, std::string_view mode) {
    if (mode != "on" && mode != "off" && mode != "toggle") {
        return error_reply("mode is on, off or toggle, not " + std::string(mode));
    }
    std::vector<std::shared_ptr<LinkedEncode>> encodes;
    for (uint8_t canvas : {output::main_canvas, output::vertical_canvas}) {
        auto slot = shared.output_slots.canvases[canvas].recording.strict();
        if (slot->output && slot->output->state == clock::OutputState::Recording) {
            if (auto* linked = dynamic_cast<HandleOutput*>(slot->output->output.get())) {
                encodes.push_back(linked->encode());
            }
        }
    }
    if (encodes.empty()) {
        return error_reply("not recording");
    }
    const bool was_paused = linked_figures(*encodes.front()).paused;
    const bool wanted = mode == "on" ? true : mode == "off" ? false : !was_paused;
    bool paused = was_paused;
    for (const std::shared_ptr<LinkedEncode>& encode : encodes) {
        Result<bool> now = pause_linked(*encode, wanted);
        if (!now) {
            return error_reply(now.error().message);
        }
        paused = *now;
    }
    return json::Value(
        json::Object{{"changed", json::Value(paused != was_paused)}, {"paused", json::Value(paused)}});
}

json::Value recording_status(clock::ClockShared& shared, const ModelState* model) {
    std::vector<output::CanvasStats> stats;
    for (uint8_t canvas : {output::main_canvas, output::vertical_canvas}) {
        const std::vector<clock::SourceRecordingStatus> lines = source_lines(shared, canvas);
        auto slot = shared.output_slots.canvases[canvas].recording.strict();
        if (!slot->output || !slot->output->output ||
            slot->output->state != clock::OutputState::Recording) {
            continue;
        }
        json::Value object = stats_of(slot->output->output->status());
        if (json::Object* members = object.if_object()) {
            const output::EncodeSettings settings = slot->output->output->settings();
            bool paused = false;
            if (auto* linked = dynamic_cast<HandleOutput*>(slot->output->output.get())) {
                paused = linked_figures(*linked->encode()).paused;
            }
            (*members)["paused"] = json::Value(paused);
            // The note names the recording: "Recording: the encoder skipped 15.0% of frames".
            if (const json::Value* note = object.find("lost_note"); note && note->if_string()) {
                (*members)["lost_note"] = json::Value(
                    (canvas == output::vertical_canvas ? "Vertical recording: " : "Recording: ") +
                    *note->if_string());
            }
            (*members)["iso"] = iso_status_lines(lines, model);
            (*members)["fps"] = json::Value(json::Object{{"num", json::Value(settings.fps_num)},
                                                         {"den", json::Value(settings.fps_den)}});
        }
        stats.emplace_back(canvas, std::move(object));
    }
    if (stats.empty()) {
        return json::Value(nullptr);
    }
    json::Value reply = output::recording_stop_reply(stats);
    // Either canvas's note is the recording's.
    if (json::Object* members = reply.if_object()) {
        const json::Value* vertical = reply.find("vertical");
        const json::Value* note = vertical ? vertical->find("lost_note") : nullptr;
        const json::Value* main = reply.find("lost_note");
        if (note && note->if_string() && !(main && main->if_string())) {
            (*members)["lost_note"] = *note;
        }
    }
    return reply;
}

json::Value recording_stop(clock::ClockShared& shared) {
    // The clock hands the recordings no more pictures before their encodes end.
    for (uint8_t canvas : {output::main_canvas, output::vertical_canvas}) {
        if (canvas_records(shared, canvas)) {
            recording_group(shared, canvas).strict()->reset();
        }
    }
    return output::stop_recording(shared);
}

std::string recording_stop_text(clock::ClockShared& shared) {
    const json::Value stopped = recording_stop(shared);
    const json::Value* error = stopped.find("error");
    const json::Value* path = stopped.find("path");
    const std::string file =
        path != nullptr && path->if_string() != nullptr ? *path->if_string() : std::string();
    if (error != nullptr && error->if_string() != nullptr) {
        return file.empty() ? *error->if_string()
                            : *error->if_string() + "; what was recorded is in " + file;
    }
    return "saved " + file;
}

}  // namespace tandra::live
