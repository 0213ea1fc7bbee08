#include "control/host/studio_control_host.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "automation/variables/session_variables.h"
#include "base/uuid.h"
#include "chat/chat_bus.h"
#include "control/host/collection_list.h"
#include "control/host/host_calls.h"
#include "control/host/outputs_report.h"
#include "control/window_requests.h"
#include "ffi/chat/chat_control_slot.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

using control::HostAnswer;
using namespace host_calls;

}  // namespace

StudioControlHost::StudioControlHost(std::filesystem::path collections)
    : collections_(std::move(collections)) {}

// ---- Forwarded to the window ----

HostAnswer StudioControlHost::go_live(const std::optional<std::string>& destination) {
    return ask_window({{"destination", text_or_null(destination)}, {"op", "go_live"}});
}

HostAnswer StudioControlHost::stop_stream() {
    return ask_window({{"op", "stop_stream"}});
}

HostAnswer StudioControlHost::add_destinations(const std::optional<std::string>& destination) {
    return ask_window({{"destination", text_or_null(destination)}, {"op", "add_destinations"}});
}

HostAnswer StudioControlHost::stop_destination(const std::string& destination) {
    return ask_window({{"id", destination}, {"op", "stop_destination"}});
}

HostAnswer StudioControlHost::reconnect_destination(const std::string& destination) {
    return ask_window({{"id", destination}, {"op", "reconnect_destination"}});
}

HostAnswer StudioControlHost::request_recording(bool start) {
    return ask_window({{"op", "record"}, {"start", start}});
}

HostAnswer StudioControlHost::set_recording(bool start, const std::optional<std::string>& canvas) {
    return ask_window({{"canvas", text_or_null(canvas)}, {"op", "record"}, {"start", start}});
}

HostAnswer StudioControlHost::set_virtual_camera(bool start) {
    return ask_window({{"op", "vcam"}, {"start", start}});
}

HostAnswer StudioControlHost::set_ndi_output(bool start) {
    return ask_window({{"op", "ndi"}, {"start", start}});
}

HostAnswer StudioControlHost::select_destination(const std::string& destination) {
    return ask_window({{"id", destination}, {"op", "select_destination"}});
}

HostAnswer StudioControlHost::set_orbisk_send(const std::optional<std::string>& protocol,
                                              std::optional<uint32_t> layers) {
    return ask_window({{"layers", layers ? json::Value(uint64_t{*layers}) : json::Value()},
                       {"op", "orbisk_send"},
                       {"protocol", text_or_null(protocol)}});
}

HostAnswer StudioControlHost::set_destination_audio(const std::string& destination,
                                                    const std::string& audio_mix) {
    return ask_window({{"audio_mix", audio_mix}, {"id", destination}, {"op", "destination_audio"}});
}

HostAnswer StudioControlHost::set_monitor_bus(uint32_t bus, const std::optional<std::string>& device,
                                              std::optional<double> volume,
                                              std::optional<bool> enabled) {
    return ask_window({{"bus", uint64_t{bus}},
                       {"device", text_or_null(device)},
                       {"enabled", enabled ? json::Value(*enabled) : json::Value()},
                       {"op", "monitor_bus"},
                       {"volume", volume && std::isfinite(*volume) ? json::Value(*volume) : json::Value()}});
}

HostAnswer StudioControlHost::request_replay_buffer(bool start) {
    return ask_window({{"op", "replay"}, {"start", start}});
}

HostAnswer StudioControlHost::set_replay_buffer(bool start, const std::optional<std::string>& canvas) {
    return ask_window({{"canvas", text_or_null(canvas)}, {"op", "replay"}, {"start", start}});
}

HostAnswer StudioControlHost::render_chat(const json::Object& request) {
    json::Object forwarded = request;
    forwarded.insert_or_assign("op", json::Value("render_chat"));
    return ask_window(std::move(forwarded));
}

HostAnswer StudioControlHost::choose_graphics_cards(const json::Object& choice) {
    return ask_window({{"choice", json::Value(choice)}, {"op", "gpu_choice"}});
}

HostAnswer StudioControlHost::choose_network_cards(const json::Object& choice) {
    return ask_window({{"choice", json::Value(choice)}, {"op", "network_choice"}});
}

HostAnswer StudioControlHost::switch_collection(const std::string& key) {
    for (const CollectionFolder& entry : list_collection_folders(collections_, open_collection())) {
        if (entry.folder_name == key) {
            return ask_window({{"dir", entry.path.string()}, {"op", "open_collection"}});
        }
    }
    return std::unexpected(std::string("that collection is gone"));
}

// ---- The shell state ----

json::Array StudioControlHost::list_destinations() {
    return window_destinations();
}

json::Object StudioControlHost::viewer_counts() {
    const auto shell = shell_state();
    json::Object counts = shell ? shell->viewers : json::Object{};
    for (const auto& [platform, count] : current_chat_control()->bus().viewer_counts_snapshot()) {
        counts.insert_or_assign(platform, json::Value(count));
    }
    return counts;
}

std::vector<std::string> StudioControlHost::lit_chat_platforms() {
    const auto shell = shell_state();
    const json::Array off = shell ? shell->chat_off : json::Array{};
    std::vector<std::string> platforms;
    for (const auto& [key, state] : current_chat_control()->bus().connections_snapshot()) {
        // The connection table is keyed by the platform's JSON text.
        auto word = json::parse_json_value(key);
        platforms.push_back(word && word->is_string() ? *word->if_string() : key);
    }
    std::sort(platforms.begin(), platforms.end());
    std::erase_if(platforms, [&](const std::string& platform) {
        return std::any_of(off.begin(), off.end(), [&](const json::Value& word) {
            return word.is_string() && *word.if_string() == platform;
        });
    });
    return platforms;
}

std::optional<json::Value> StudioControlHost::theme_state() {
    const auto shell = shell_state();
    if (!shell || shell->theme.empty()) {
        return std::nullopt;
    }
    return json::Value(shell->theme);
}

// ---- The attached core and renderer ----

std::optional<std::filesystem::path> StudioControlHost::open_collection() {
    std::optional<std::filesystem::path> open;
    with_attached_core([&](const AttachedCore& attached) {
        if (attached.core != nullptr) {
            if (!attached.core->folder.empty()) {
                open = std::filesystem::path(attached.core->folder);
            }
        }
    });
    return open;
}

control::OutputsStatus StudioControlHost::outputs_status() {
    control::OutputsStatus status;
    status.clock = json::Object{};
    with_attached_core([&](const AttachedCore& attached) {
        if (attached.renderer == nullptr) {
            return;
        }
        status.clock = entry_answer(core_renderer_stats(attached.renderer));
        if (attached.core != nullptr) {
            status.live = entry_answer(core_live_status(attached.core));
            // The recording names its own rate; the main canvas's is not read yet.
            status.recording = recording_with_seconds(entry_answer(core_record_status(attached.core)), 60);
            json::Value camera = entry_answer(core_vcam_status(attached.core));
            if (camera.is_object()) {
                json::Object reported;
                for (const char* key : {"device", "dropped", "frames"}) {
                    if (const json::Value* member = camera.find(key)) {
                        reported.insert_or_assign(key, *member);
                    }
                }
                status.virtual_camera = std::move(reported);
            }
        }
        json::Value ndi = entry_answer(core_ndi_status(attached.renderer));
        if (const json::Value* on = ndi.find("on"); on && on->if_bool() && *on->if_bool()) {
            status.ndi = std::move(ndi);
        }
    });
    return status;
}

json::Object StudioControlHost::transition_status() {
    json::Object status{{"error", json::Value()}, {"transitions", json::Array{}}};
    with_attached_core([&](const AttachedCore& attached) {
        if (attached.renderer == nullptr) {
            return;
        }
        json::Value report = entry_answer(core_renderer_transitions_json(attached.renderer));
        if (report.is_object()) {
            status = *report.if_object();
        }
    });
    return status;
}

HostAnswer StudioControlHost::run_automation(const Uuid& automation) {
    HostAnswer answer = std::unexpected(std::string("automations are stopped"));
    const std::string id = uuid_text(automation);
    with_attached_core([&](const AttachedCore& attached) {
        if (attached.core != nullptr) {
            answer = entry_result(entry_answer(core_automation_run_rule(attached.core, id.c_str())));
        }
    });
    if (answer) {
        return json::Value();
    }
    return answer;
}

// ---- The process's services ----

std::vector<control::CollectionEntry> StudioControlHost::list_collections() {
    std::vector<control::CollectionEntry> entries;
    for (CollectionFolder& folder : list_collection_folders(collections_, open_collection())) {
        entries.push_back({std::move(folder.folder_name), std::move(folder.display_name), folder.open});
    }
    return entries;
}

std::map<std::string, std::string> StudioControlHost::session_variables() {
    std::map<std::string, std::string> variables;
    for (const auto& [name, value] : variables_snapshot()) {
        variables.emplace(name, value);
    }
    return variables;
}

HostAnswer StudioControlHost::set_variable(const std::string& name,
                                           const std::optional<std::string>& value) {
    auto changed = tandra::set_variable(
        name, value ? std::optional<std::string_view>(*value) : std::nullopt);
    if (!changed) {
        return std::unexpected(changed.error());
    }
    return json::Value();
}

}  // namespace tandra
