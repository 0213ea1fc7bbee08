// The output actions other than the live stream: the recorder and the replay buffer started,
// stopped, paused and saved, the virtual camera and the program's NDI output switched, what the
// virtual camera sends, the NDI senders on the network, one source sent over NDI or recorded on
// its own, a Mirror's source, screenshots, the live numbers and the graphics cards the studio
// draws and encodes on. Switches go through the studio window and republish the output topics;
// settings of the collection are one edit each.

#include <filesystem>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "base/unicode.h"
#include "control/catalog/action_groups.h"
#include "control/catalog/action_readers.h"
#include "control/catalog/remote_edit.h"
#include "control/codec/references.h"
#include "control/controller/session/controller.h"
#include "control/topics/output_topics.h"
#include "control/topics/references.h"
#include "model/commands/commands_program.h"
#include "model/records/values/property_bag.h"

namespace tandra::control {

namespace {

ActionResult no_studio() { return refused_error("Studio isn't running"); }

// ---- Switches of the recorder, the replay buffer, the virtual camera and NDI ----

// How one output is read and switched.
struct OutputSwitch {
    std::string_view state_key;
    bool (*running)(ControlHost& host);
    HostAnswer (*request)(ControlHost& host, bool start, const std::optional<std::string>& canvas);
    // The line written to the diagnostic output before a change; none to write nothing.
    std::string_view log_line;
};

bool replay_running(ControlHost& host) {
    const HostAnswer status = host.replay_status();
    return status.has_value() && !status->is_null();
}

constexpr OutputSwitch recorder{
    .state_key = "recording",
    .running = [](ControlHost& host) { return !host.outputs_status().recording.is_null(); },
    .request = [](ControlHost& host, bool start, const std::optional<std::string>& canvas) {
        return host.set_recording(start, canvas);
    },
    .log_line = "turned recording"};

constexpr OutputSwitch replay_buffer{
    .state_key = "active",
    .running = &replay_running,
    .request = [](ControlHost& host, bool start, const std::optional<std::string>& canvas) {
        return host.set_replay_buffer(start, canvas);
    },
    .log_line = "turned the replay buffer"};

constexpr OutputSwitch virtual_camera{
    .state_key = "on",
    .running = [](ControlHost& host) { return !host.outputs_status().virtual_camera.is_null(); },
    .request = [](ControlHost& host, bool start,
                  const std::optional<std::string>&) { return host.set_virtual_camera(start); },
    .log_line = {}};

constexpr OutputSwitch ndi_output{
    .state_key = "on",
    .running = [](ControlHost& host) { return !host.outputs_status().ndi.is_null(); },
    .request = [](ControlHost& host, bool start,
                  const std::optional<std::string>&) { return host.set_ndi_output(start); },
    .log_line = {}};

// ".start" while running and ".stop" while not change nothing and ask nothing.
ActionResult switch_output(const ActionCall& call, const OutputSwitch& output) {
    if (call.context.host == nullptr) {
        return no_studio();
    }
    ControlHost& host = *call.context.host;
    const bool running = output.running(host);
    const bool start = call.method.ends_with(".start");
    const bool stop = call.method.ends_with(".stop");
    if ((start && running) || (stop && !running)) {
        return json::Object{{"changed", false}, {std::string(output.state_key), running}};
    }
    const bool wanted = start || (!stop && !running);
    if (!output.log_line.empty()) {
        std::fprintf(stderr, "remote control: \"%s\" %.*s %s\n", call.caller.label.c_str(),
                     static_cast<int>(output.log_line.size()), output.log_line.data(),
                     wanted ? "on" : "off");
    }
    auto answer = host_value(output.request(host, wanted, param_text(call.params, "canvas")));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    refresh_all_topics(call.context);
    return json::Object{
        {"changed", true}, {std::string(output.state_key), wanted}, {"result", *std::move(answer)}};
}

ActionResult record_switch(const ActionCall& call) { return switch_output(call, recorder); }
ActionResult replay_switch(const ActionCall& call) { return switch_output(call, replay_buffer); }
ActionResult vcam_switch(const ActionCall& call) { return switch_output(call, virtual_camera); }
ActionResult ndi_switch(const ActionCall& call) { return switch_output(call, ndi_output); }

ActionResult record_pause(const ActionCall& call) {
    if (call.context.host == nullptr) {
        return no_studio();
    }
    ControlHost& host = *call.context.host;
    if (host.outputs_status().recording.is_null()) {
        return not_now_error("not recording");
    }
    auto answer = host_value(host.pause_recording(std::string(call.mode)));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    refresh_all_topics(call.context);
    const json::Value* changed = answer->find("changed");
    const json::Value* paused = answer->find("paused");
    return json::Object{{"changed", !(changed != nullptr && *changed == json::Value(false))},
                        {"paused", paused != nullptr && *paused == json::Value(true)}};
}

// A trimmed folder; none when blank; an error when it is not a full path.
std::expected<std::optional<std::filesystem::path>, ActionError> folder_param(
    const json::Value& params) {
    const std::string folder(trim_white_space(param_text(params, "folder").value_or("")));
    if (folder.empty()) {
        return std::nullopt;
    }
    std::filesystem::path path(folder);
    if (!path.is_absolute()) {
        return std::unexpected(action_failure(action_code::invalid_params, "folder must be a full path"));
    }
    return path;
}

// The naming word the host is handed: "date", "random", or "pattern:" and the pattern as given;
// none when "name" is missing.
std::expected<std::optional<std::string>, ActionError> naming_param(const json::Value& params) {
    const std::optional<std::string> name = param_text(params, "name");
    if (!name) {
        return std::nullopt;
    }
    if (*name == "pattern") {
        const std::string pattern = param_text(params, "pattern").value_or("");
        if (trim_white_space(pattern).empty()) {
            return std::unexpected(
                action_failure(action_code::invalid_params, "name pattern needs pattern"));
        }
        return "pattern:" + pattern;
    }
    return *name;
}

ActionResult replay_save(const ActionCall& call) {
    if (call.context.host == nullptr) {
        return no_studio();
    }
    ControlHost& host = *call.context.host;
    if (!replay_running(host)) {
        return not_now_error("the replay buffer isn't running (replay.start starts it)");
    }
    auto folder = folder_param(call.params);
    if (!folder) {
        return std::unexpected(std::move(folder.error()));
    }
    auto naming = naming_param(call.params);
    if (!naming) {
        return std::unexpected(std::move(naming.error()));
    }
    auto answer = host_value(host.save_replay(*folder, *naming));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    refresh_all_topics(call.context);
    return *std::move(answer);
}

// ---- Settings of the collection ----

bool flag_setting(const Source& source, std::string_view key) {
    const Value* value = find_property(source.props, key);
    const bool* flag = value != nullptr ? std::get_if<bool>(value) : nullptr;
    return flag != nullptr && *flag;
}

bool has_video_feed(std::string_view kind) {
    static constexpr std::string_view kinds[] = {
        "tandra.camera",         "tandra.media",          "tandra.ndi",
        "tandra.spout",          "tandra.browser",        "tandra.game_capture",
        "tandra.window_capture", "tandra.display_capture"};
    for (std::string_view known : kinds) {
        if (known == kind) {
            return true;
        }
    }
    return kind.starts_with("plugin.");
}

// The source the parameter names (never a scene) in the snapshot, with its record.
std::expected<std::pair<Uuid, const Source*>, ActionError> named_source(
    const ModelState& state, const json::Value& params, std::string_view parameter) {
    const auto id = resolve_source_ref(state, param_text(params, parameter).value_or(""), false);
    if (!id) {
        return std::unexpected(action_failure(action_code::not_found, id.error()));
    }
    const Shared<Source>* record = state.sources.find(*id);
    if (record == nullptr) {
        return std::unexpected(action_failure(action_code::not_found, "no such source"));
    }
    return std::pair<Uuid, const Source*>{*id, &**record};
}

ActionResult source_record_separately(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto source = named_source(**state, call.params, "source");
    if (!source) {
        return std::unexpected(std::move(source.error()));
    }
    const auto [id, record] = *source;
    if (!has_video_feed(record->type_id)) {
        return not_now_error("this source has no video feed to record");
    }
    const bool enabled = mode_wanted(call.mode, flag_setting(*record, "iso_record"));
    bool audio = flag_setting(*record, "iso_audio");
    if (const std::optional<std::string> word = param_text(call.params, "audio")) {
        audio = *word == "source";
    }
    bool cap_canvas = flag_setting(*record, "iso_cap_canvas");
    if (const json::Value* given = call.params.find("cap_canvas"); given && given->if_bool()) {
        cap_canvas = *given->if_bool();
    }
    auto sent = run_edit(call.context, call.caller, "Record source separately",
                         {set_property_command(id, "iso_record", Value(enabled)),
                          set_property_command(id, "iso_audio", Value(audio)),
                          set_property_command(id, "iso_cap_canvas", Value(cap_canvas))});
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    return json::Object{{"audio", audio ? "source" : "none"},
                        {"cap_canvas", cap_canvas},
                        {"enabled", enabled},
                        {"source", uuid_text(id)}};
}

std::string scene_name(const ModelState& state, const Uuid& scene) {
    const Shared<Scene>* record = state.scenes.find(scene);
    return record != nullptr ? std::string((*record)->name.text()) : std::string();
}

ActionResult vcam_source(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const ModelState& now = **state;
    std::optional<Uuid> asked;
    if (const std::optional<std::string> scene = param_text(call.params, "scene");
        scene && !trim_white_space(*scene).empty()) {
        const auto id = resolve_scene_ref(now, *scene);
        if (!id) {
            return action_error(action_code::not_found, id.error());
        }
        asked = *id;
    }
    std::optional<Uuid> current = now.vcam_scene;
    if (current && now.scenes.find(*current) == nullptr) {
        current.reset();
    }
    const std::string mode = param_text(call.params, "mode").value_or("toggle");
    const std::string nothing_to_send = "vcam.source needs a scene to send (or mode \"on_air\")";
    std::optional<Uuid> wanted;
    if (mode == "on_air") {
        wanted = std::nullopt;
    } else if (mode == "toggle") {
        if (asked) {
            wanted = current == asked ? std::nullopt : asked;
        } else if (!current) {
            return invalid_params_error(nothing_to_send);
        }
    } else {
        if (!asked) {
            return invalid_params_error(nothing_to_send);
        }
        wanted = asked;
    }
    if (wanted != current) {
        auto sent = run_edit(call.context, call.caller,
                             wanted ? "The virtual camera sends a scene"
                                    : "The virtual camera sends what's on air",
                             {Command{commands::SetVcamScene{.scene = wanted}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    const bool named = wanted && now.scenes.find(*wanted) != nullptr;
    return json::Object{
        {"name", named ? json::Value(scene_name(now, *wanted)) : json::Value()},
        {"scene", wanted ? json::Value(uuid_text(*wanted)) : json::Value()},
        {"source", wanted ? "scene" : "on_air"}};
}

ActionResult ndi_senders(const ActionCall& call) {
    if (call.context.host == nullptr) {
        return not_now_error("Studio isn't running");
    }
    HostAnswer senders = call.context.host->list_ndi_senders();
    if (!senders) {
        return not_now_error(std::move(senders.error()));
    }
    return json::Object{
        {"senders", senders->is_array() ? *std::move(senders) : json::Value(json::Array{})}};
}

ActionResult source_ndi_send(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const ModelState& now = **state;
    const auto id = resolve_source_ref(now, param_text(call.params, "source").value_or(""), false);
    if (!id) {
        return action_error(action_code::not_found, id.error());
    }
    if (now.scenes.find(*id) != nullptr) {
        return invalid_params_error("that can't be sent over NDI");
    }
    if (now.sources.find(*id) == nullptr) {
        return action_error(action_code::not_found, "no such source");
    }
    const std::string send = param_text(call.params, "send").value_or("off");
    std::vector<Command> commands;
    commands.push_back(commands::SetProperty{
        .node = *id,
        .key = "ndi_send",
        .value = send == "off" ? std::nullopt : std::optional<Value>(PropertyEnum{send})});
    if (const std::optional<std::string> name = param_text(call.params, "name")) {
        const std::string trimmed(trim_white_space(*name));
        commands.push_back(commands::SetProperty{
            .node = *id,
            .key = "ndi_send_name",
            .value = trimmed.empty() ? std::nullopt : std::optional<Value>(PropertyText{trimmed})});
    }
    auto sent = run_edit(call.context, call.caller, "Send over NDI", std::move(commands));
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    return json::Object{{"send", send}, {"source", uuid_text(*id)}};
}

ActionResult mirror_show(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const ModelState& now = **state;
    const auto mirror =
        resolve_source_ref(now, param_text(call.params, "mirror").value_or(""), false);
    if (!mirror) {
        return action_error(action_code::not_found, mirror.error());
    }
    const Shared<Source>* record = now.sources.find(*mirror);
    if (record == nullptr || (*record)->type_id != "tandra.mirror") {
        return invalid_params_error("that source isn't a Mirror");
    }
    std::optional<Uuid> shown;
    if (const std::optional<std::string> source = param_text(call.params, "source")) {
        const auto id = resolve_source_ref(now, *source, false);
        if (!id) {
            return action_error(action_code::not_found, id.error());
        }
        shown = *id;
    }
    auto sent = run_edit(call.context, call.caller, "Mirror source",
                         {set_property_command(*mirror, "source", PropertyNodeRef{shown})});
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    return json::Object{{"mirror", uuid_text(*mirror)},
                        {"shows", shown ? json::Value(uuid_text(*shown)) : json::Value()}};
}

// ---- Screenshots, numbers and graphics cards ----

std::optional<int64_t> whole_param(const json::Value& params, std::string_view name) {
    const json::Value* member = params.find(name);
    if (member == nullptr) {
        return std::nullopt;
    }
    if (const auto* positive = std::get_if<uint64_t>(&member->data)) {
        return static_cast<int64_t>(std::min<uint64_t>(*positive, INT64_MAX));
    }
    if (const auto* negative = std::get_if<int64_t>(&member->data)) {
        return *negative;
    }
    return std::nullopt;
}

// The shot as the renderer reads it: {"kind": "program"}, {"kind": "scene", "scene": id},
// {"kind": "source", "source": id} or {"kind": "captures"} with the scene to look in.
std::expected<json::Value, ActionError> screenshot_target(const ActionCall& call) {
    const std::string of = param_text(call.params, "of").value_or("program");
    const std::optional<std::string> scene = param_text(call.params, "scene");
    if (of == "scene" || of == "source" ||
        (of == "captures" && scene && !trim_white_space(*scene).empty())) {
        auto state = open_snapshot(call.context);
        if (!state) {
            return std::unexpected(std::move(state.error()));
        }
        const std::optional<std::string> named = param_text(call.params, of == "source" ? "source" : "scene");
        if (!named) {
            return std::unexpected(action_failure(action_code::invalid_params,
                                           of == "scene" ? "a scene screenshot needs scene"
                                                         : "a source screenshot needs source"));
        }
        const auto id = of == "source" ? resolve_source_ref(**state, *named, false)
                                       : resolve_scene_ref(**state, *named);
        if (!id) {
            return std::unexpected(action_failure(action_code::not_found, id.error()));
        }
        const std::string key = of == "source" ? "source" : "scene";
        return json::Object{{"kind", of}, {key, uuid_text(*id)}};
    }
    return json::Object{{"kind", of == "captures" ? "captures" : "program"}};
}

ActionResult output_screenshot(const ActionCall& call) {
    auto target = screenshot_target(call);
    if (!target) {
        return std::unexpected(std::move(target.error()));
    }
    auto folder = folder_param(call.params);
    if (!folder) {
        return std::unexpected(std::move(folder.error()));
    }
    auto naming = naming_param(call.params);
    if (!naming) {
        return std::unexpected(std::move(naming.error()));
    }
    std::string format = "png";
    if (param_text(call.params, "format") == "jpeg") {
        format = "jpeg:" + std::to_string(
                               std::clamp<int64_t>(whole_param(call.params, "quality").value_or(90), 1, 100));
    }
    const std::optional<int64_t> width = whole_param(call.params, "fit_width");
    const std::optional<int64_t> height = whole_param(call.params, "fit_height");
    if (width.has_value() != height.has_value()) {
        return invalid_params_error("fit_width and fit_height go together");
    }
    std::string fit;
    if (width) {
        fit = std::to_string(std::clamp<int64_t>(*width, 16, 16384)) + "x" +
              std::to_string(std::clamp<int64_t>(*height, 16, 16384));
    }
    if (call.context.host == nullptr) {
        return no_studio();
    }
    auto answer = host_value(call.context.host->save_screenshot(
        *target, *folder, naming->value_or("date"), format, fit));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    json::Array paths;
    if (const json::Array* saved = answer->if_array()) {
        paths = *saved;
    }
    if (paths.empty()) {
        return refused_error("no picture was saved");
    }
    json::Value first = paths.front();
    return json::Object{{"path", std::move(first)}, {"paths", std::move(paths)}};
}

ActionResult stats_show(const ActionCall& call) {
    if (call.context.controller == nullptr) {
        return json::Value();
    }
    return topic_snapshot(*call.context.controller, "stats").value_or(json::Value());
}

ActionResult gpu_choose(const ActionCall& call) {
    const bool encode = call.method == "gpu.encode_on";
    const std::string card(trim_white_space(param_text(call.params, "card").value_or("")));
    if (call.context.host == nullptr) {
        return not_now_error("this Studio can't choose graphics cards");
    }
    ControlHost& host = *call.context.host;
    const HostAnswer inventory = host.graphics_card_inventory();
    if (!inventory) {
        return not_now_error("this Studio can't choose graphics cards");
    }
    const std::string lower = ascii_lowered(card);
    json::Value wanted;
    if (lower == "auto" || lower == "automatic") {
        wanted = "auto";
    } else if (encode && (lower == "software" || lower == "x264")) {
        wanted = "software";
    } else {
        auto found = resolve_graphics_card(*inventory, card);
        if (!found) {
            return action_error(action_code::not_found, found.error());
        }
        wanted = *std::move(found);
    }
    auto answer = host_value(
        host.choose_graphics_cards(json::Object{{encode ? "encode" : "draw", std::move(wanted)}}));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    refresh_all_topics(call.context);
    const HostAnswer after = host.graphics_card_inventory();
    const json::Value view =
        gpus_topic_state(after ? std::optional<json::Value>(*after) : std::nullopt);
    const json::Value* applies = answer->find(encode ? "encode_applies" : "draw_applies");
    const std::string key = encode ? "encode_on" : "draw_on";
    return json::Object{
        {"applies", applies != nullptr && applies->if_string() != nullptr
                        ? *applies
                        : json::Value(encode ? "next_encode" : "at_start")},
        {key, json_member_or_null(view, key)}};
}

}  // namespace

ActionBody output_action(std::string_view method) {
    static constexpr std::pair<std::string_view, ActionBody> bodies[] = {
        {"record.start", &record_switch},
        {"record.stop", &record_switch},
        {"record.toggle", &record_switch},
        {"record.pause", &record_pause},
        {"replay.start", &replay_switch},
        {"replay.stop", &replay_switch},
        {"replay.toggle", &replay_switch},
        {"replay.save", &replay_save},
        {"source.record_separately", &source_record_separately},
        {"vcam.start", &vcam_switch},
        {"vcam.stop", &vcam_switch},
        {"vcam.toggle", &vcam_switch},
        {"vcam.source", &vcam_source},
        {"ndi.start", &ndi_switch},
        {"ndi.stop", &ndi_switch},
        {"ndi.toggle", &ndi_switch},
        {"ndi.senders", &ndi_senders},
        {"source.ndi_send", &source_ndi_send},
        {"mirror.show", &mirror_show},
        {"output.screenshot", &output_screenshot},
        {"stats.show", &stats_show},
        {"gpu.draw_on", &gpu_choose},
        {"gpu.encode_on", &gpu_choose},
    };
    for (const auto& [name, body] : bodies) {
        if (name == method) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace tandra::control
