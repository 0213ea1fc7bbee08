#include "control/compat/output_requests.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "control/compat/fields.h"
#include "control/compat/mapping.h"
#include "json/number_value.h"

namespace tandra::control::compat {

namespace {

enum class OutputKind : uint8_t { stream, recording, replay, virtual_camera };

OutputKind kind_of_type(std::string_view type) {
    if (type.find("Stream") != std::string_view::npos) {
        return OutputKind::stream;
    }
    if (type.find("Record") != std::string_view::npos) {
        return OutputKind::recording;
    }
    if (type.find("ReplayBuffer") != std::string_view::npos) {
        return OutputKind::replay;
    }
    return OutputKind::virtual_camera;
}

const json::Value* status_or_null(const json::Value& status) {
    return status.is_object() ? &status : nullptr;
}

uint64_t whole_member(const json::Value* status, std::string_view name) {
    const json::Value* member = status != nullptr ? status->find(name) : nullptr;
    const auto* n = member != nullptr ? std::get_if<uint64_t>(&member->data) : nullptr;
    return n != nullptr ? *n : 0;
}

bool flag_member(const json::Value* status, std::string_view name) {
    const json::Value* member = status != nullptr ? status->find(name) : nullptr;
    return member != nullptr && member->if_bool() != nullptr && *member->if_bool();
}

bool any_destination_live(ControlHost& host) {
    for (const json::Value& destination : host.list_destinations()) {
        if (flag_member(&destination, "live")) {
            return true;
        }
    }
    return false;
}

uint64_t duration_ms(const json::Value* status) {
    const std::optional<double> seconds =
        json::number_value(status != nullptr ? status->find("seconds") : nullptr);
    if (!seconds || !(*seconds > 0)) {
        return 0;
    }
    const double ms = std::floor(*seconds * 1000);
    if (ms >= 18446744073709551615.0) {
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(ms);
}

// What the report says of one output: its status object (none: not reported) and whether it runs.
struct OutputState {
    json::Value status;
    bool active = false;
};

OutputState read_state(ControlHost& host, OutputKind kind) {
    OutputState state;
    if (kind == OutputKind::replay) {
        HostAnswer replay = host.replay_status();
        if (replay && replay->is_object()) {
            state.status = std::move(*replay);
        }
        state.active = state.status.is_object();
        return state;
    }
    OutputsStatus report = host.outputs_status();
    json::Value& status = kind == OutputKind::stream      ? report.live
                          : kind == OutputKind::recording ? report.recording
                                                          : report.virtual_camera;
    if (status.is_object()) {
        state.status = std::move(status);
    }
    state.active = state.status.is_object() ||
                   (kind == OutputKind::stream && any_destination_live(host));
    return state;
}

bool replay_allowed(const Session& session) {
    if (!session.studio || !session.studio->controller) {
        return false;
    }
    std::shared_ptr<const ModelState> snapshot = current_model_snapshot(*session.studio->controller);
    return snapshot != nullptr && snapshot->obs_replay_allowed;
}

json::Value status_answer(OutputKind kind, const OutputState& state) {
    const json::Value* status = status_or_null(state.status);
    const uint64_t ms = duration_ms(status);
    json::Object answer{{"outputActive", state.active},
                        {"outputBytes", whole_member(status, "bytes")},
                        {"outputDuration", ms},
                        {"outputTimecode", output_timecode(ms)}};
    if (kind == OutputKind::recording) {
        answer.emplace("outputPaused", flag_member(status, "paused"));
        return answer;
    }
    const json::Value* state_text = status != nullptr ? status->find("state") : nullptr;
    answer.emplace("outputReconnecting",
                   state_text != nullptr && state_text->if_string() != nullptr &&
                       *state_text->if_string() == "reconnecting");
    const double loss =
        json::number_value(status != nullptr ? status->find("loss") : nullptr).value_or(0);
    const double congestion = std::isnan(loss) ? loss : std::clamp(loss, 0.0, 1.0);
    answer.emplace("outputCongestion", std::isnan(congestion) ? json::Value() : json::Value(congestion));
    answer.emplace("outputSkippedFrames", whole_member(status, "dropped"));
    answer.emplace("outputTotalFrames", whole_member(status, "frames"));
    return answer;
}

const std::string* result_text(const json::Value& result, std::string_view name) {
    const json::Value* inner = result.find("result");
    const json::Value* member = inner != nullptr ? inner->find(name) : nullptr;
    return member != nullptr ? member->if_string() : nullptr;
}

}  // namespace

std::string output_timecode(uint64_t ms) {
    char text[48];
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu.%03llu",
                  static_cast<unsigned long long>(ms / 3600000),
                  static_cast<unsigned long long>((ms / 60000) % 60),
                  static_cast<unsigned long long>((ms / 1000) % 60),
                  static_cast<unsigned long long>(ms % 1000));
    return text;
}

std::optional<Outcome> output_request(const Session& session, std::string_view type) {
    ControlHost* host = session.studio ? session.studio->host.get() : nullptr;
    if (host == nullptr) {
        return failed(703, "Studio's outputs aren't available to remote control yet");
    }
    const OutputKind kind = kind_of_type(type);
    const OutputState state = read_state(*host, kind);
    if (kind == OutputKind::replay && !state.active && !replay_allowed(session)) {
        if (type == "StartReplayBuffer" || type == "ToggleReplayBuffer") {
            session.record->write_line(
                "remote control: \"" + session.record->label +
                "\" asked to start the replay buffer; refused because it's turned off in "
                "Settings \u25b8 Replay buffer\n");
        }
        return failed(604, "Replay buffer is not available.");
    }
    const json::Value* status = status_or_null(state.status);
    if (type.starts_with("Get")) {
        if (type == "GetLastReplayBufferReplay") {
            const json::Value* saved = status != nullptr ? status->find("last_saved") : nullptr;
            if (saved == nullptr || !saved->is_string()) {
                return failed(604, "No replay has been saved");
            }
            return json::Value(json::Object{{"savedReplayPath", *saved}});
        }
        if (kind == OutputKind::replay || kind == OutputKind::virtual_camera) {
            return json::Value(json::Object{{"outputActive", state.active}});
        }
        return status_answer(kind, state);
    }
    if (type == "SaveReplayBuffer") {
        if (!state.active) {
            return failed(501, "Replay buffer is not running");
        }
        auto ran = run_native(session, "replay.save", json::Object{});
        return ran ? Outcome(json::Value(json::Object{})) : ran;
    }
    if (type == "PauseRecord" || type == "ResumeRecord" || type == "ToggleRecordPause") {
        if (!state.active) {
            return failed(501, "Recording is not running");
        }
        const bool paused = flag_member(status, "paused");
        if (type == "ResumeRecord" && !paused) {
            return failed(503, "Recording is not paused");
        }
        if (type == "PauseRecord" && paused) {
            return failed(502, "Recording is paused");
        }
        const char* mode = type == "PauseRecord" ? "on" : type == "ResumeRecord" ? "off" : "toggle";
        auto ran = run_native(session, "record.pause", json::Object{{"mode", mode}});
        return ran ? Outcome(json::Value(json::Object{})) : ran;
    }
    const bool toggle = type.starts_with("Toggle");
    const bool want = toggle ? !state.active : type.starts_with("Start");
    if (!toggle && want && state.active) {
        return failed(500, "Output is running");
    }
    if (!toggle && !want && !state.active) {
        return failed(501, "Output is not running");
    }
    static constexpr std::string_view methods[][2] = {{"stream.golive", "stream.stop"},
                                                      {"record.start", "record.stop"},
                                                      {"replay.start", "replay.stop"},
                                                      {"vcam.start", "vcam.stop"}};
    const std::string_view method = methods[static_cast<size_t>(kind)][want ? 0 : 1];
    json::Object params;
    if (kind == OutputKind::stream && !want) {
        params.emplace("confirm", true);
    }
    auto ran = run_native(session, method, std::move(params));
    if (!ran) {
        return ran;
    }
    if (type == "StopRecord") {
        // The recording's action answers the window's report of the stop under "result".
        const json::Value* report = ran->find("result");
        const std::string* path = result_text(*ran, "outputPath");
        if (path == nullptr) {
            path = result_text(*ran, "path");
        }
        if (path == nullptr && report != nullptr) {
            path = result_text(*report, "outputPath");
            if (path == nullptr) {
                path = result_text(*report, "path");
            }
        }
        return json::Value(json::Object{{"outputPath", path != nullptr ? *path : std::string()}});
    }
    if (toggle) {
        return json::Value(json::Object{{"outputActive", want}});
    }
    return json::Value(json::Object{});
}

Outcome send_stream_caption(const Session& session, const json::Value& data) {
    auto text = field(data, "captionText");
    if (!text) {
        return std::unexpected(text.error());
    }
    if (!(*text)->is_string()) {
        return failed(401, "captionText must be a string");
    }
    ControlHost* host = session.studio ? session.studio->host.get() : nullptr;
    bool live = false;
    if (host != nullptr) {
        OutputsStatus report = host->outputs_status();
        live = report.live.is_object() || report.recording.is_object() || any_destination_live(*host);
    }
    if (!live) {
        session.record->write_line("remote control: \"" + session.record->label +
                                   "\" sent a caption while nothing is live or recording; dropped\n");
        return failed(501, "Output is not running");
    }
    auto ran = run_native(session, "captions.send", json::Object{{"text", **text}});
    return ran ? Outcome(json::Value(json::Object{})) : ran;
}

}  // namespace tandra::control::compat
