#include "control/compat/mapping.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "control/compat/fields.h"
#include "control/compat/edits.h"
#include "control/compat/effect_requests.h"
#include "control/compat/input_requests.h"
#include "control/compat/item_requests.h"
#include "control/compat/output_requests.h"
#include "control/compat/scene_requests.h"
#include "control/controller/publication.h"

namespace tandra::control::compat {

const std::array<std::string_view, 64> request_types = {
    "GetVersion", "GetStats", "BroadcastCustomEvent", "CallVendorRequest", "Sleep",
    "GetHotkeyList", "TriggerHotkeyByName", "GetInputKindList", "GetSceneList", "GetGroupList",
    "GetCurrentProgramScene", "SetCurrentProgramScene", "GetCurrentPreviewScene",
    "SetCurrentPreviewScene", "GetStudioModeEnabled", "SetStudioModeEnabled", "GetSceneItemList",
    "GetGroupSceneItemList", "GetSceneItemId", "GetSceneItemEnabled", "SetSceneItemEnabled",
    "GetSceneItemTransform", "SetSceneItemTransform", "GetInputList", "GetInputMute",
    "SetInputMute", "ToggleInputMute", "GetInputVolume", "SetInputVolume", "GetInputSettings",
    "SetInputSettings", "GetStreamStatus", "StartStream", "StopStream", "ToggleStream",
    "SendStreamCaption", "GetRecordStatus", "StartRecord", "StopRecord", "ToggleRecord",
    "PauseRecord", "ResumeRecord", "ToggleRecordPause", "GetReplayBufferStatus",
    "StartReplayBuffer", "StopReplayBuffer", "ToggleReplayBuffer", "SaveReplayBuffer",
    "GetLastReplayBufferReplay", "GetVirtualCamStatus", "StartVirtualCam", "StopVirtualCam",
    "ToggleVirtualCam", "GetSceneTransitionList", "GetCurrentSceneTransition",
    "SetCurrentSceneTransition", "SetCurrentSceneTransitionDuration",
    "TriggerStudioModeTransition", "GetSceneCollectionList", "SetCurrentSceneCollection",
    "GetRecordDirectory", "GetSourceFilterList", "GetSourceFilter", "SetSourceFilterEnabled",
};

namespace {

// The scope compatibility clients never hold: they have one password for everything, or none.
constexpr std::string_view withheld_scope = "manage";

json::Value empty_object() {
    return json::Object{};
}

// A method that may run through the generic doors (hotkeys, vendor requests): one that needs the
// withheld scope is refused with a comment naming it.
std::optional<Failure> withheld(const Session& session, std::string_view method) {
    const NativeActions* actions = session.studio ? session.studio->actions.get() : nullptr;
    if (actions == nullptr) {
        return std::nullopt;
    }
    const auto scope = actions->scope(method);
    if (scope && *scope == withheld_scope) {
        return Failure{703, std::string(method) + " needs the \"" + std::string(withheld_scope) +
                                "\" scope, which compatibility clients don't have"};
    }
    return std::nullopt;
}

const uint64_t* whole(const json::Value* value) {
    return value != nullptr ? std::get_if<uint64_t>(&value->data) : nullptr;
}

// The system the studio runs on, in the words the protocol knows.
#if defined(_WIN32)
constexpr std::string_view platform_word = "windows";
#elif defined(__APPLE__)
constexpr std::string_view platform_word = "macos";
#else
constexpr std::string_view platform_word = "linux";
#endif

json::Value get_version() {
    json::Array types;
    for (std::string_view type : request_types) {
        types.emplace_back(type);
    }
    return json::Object{{"availableRequests", std::move(types)},
                        {"obsVersion", studio_version_text},
                        {"obsWebSocketVersion", protocol_version_text},
                        {"platform", platform_word},
                        {"platformDescription", "Tandra Studio 0.1.0 on " + std::string(platform_word) +
                                                    " (v5 compatibility)"},
                        {"rpcVersion", uint64_t{1}},
                        {"supportedImageFormats", json::Array{}}};
}

constexpr double bytes_per_megabyte = 1024.0 * 1024.0;

// The free space for recordings, in megabytes, on the disk of the recordings folder (or of the
// nearest folder above it that is there); 0 when there is none.
double free_recording_megabytes(const Session& session) {
    std::optional<std::filesystem::path> folder;
    if (session.studio && session.studio->host) {
        folder = session.studio->host->screenshot_folder();
    }
    if (!folder || folder->empty()) {
        return 0;
    }
    std::filesystem::path at = *folder;
    std::error_code ec;
    while (!std::filesystem::is_directory(at, ec)) {
        if (!at.has_parent_path() || at.parent_path() == at) {
            return 0;
        }
        at = at.parent_path();
    }
    const std::filesystem::space_info space = std::filesystem::space(at, ec);
    return ec ? 0.0 : static_cast<double>(space.available) / bytes_per_megabyte;
}

json::Value get_stats(const Session& session) {
    json::Value stats;
    if (session.studio && session.studio->controller) {
        stats = topic_snapshot(*session.studio->controller, "stats").value_or(json::Value());
    }
    const auto count = [&](std::string_view group, std::string_view name) -> uint64_t {
        const json::Value* outer = stats.find(group);
        const uint64_t* n = whole(outer != nullptr ? outer->find(name) : nullptr);
        return n != nullptr ? *n : 0;
    };
    // The frames the program clock really makes and the time it takes for each, measured at the
    // controller's ticks over the last second; 0 until measured.
    const ControllerCore* controller =
        session.studio ? session.studio->controller.get() : nullptr;
    const double active_fps = controller ? controller->draw_rate.rate().value_or(0.0) : 0.0;
    const double frame_ms = controller ? controller->draw_rate.frame_ms().value_or(0.0) : 0.0;
    double cpu = 0;
    if (session.studio && session.studio->cpu_percent) {
        cpu = session.studio->cpu_percent().value_or(0.0);
    }
    double memory = 0;
    if (session.studio && session.studio->memory_bytes) {
        memory = static_cast<double>(session.studio->memory_bytes().value_or(0)) / bytes_per_megabyte;
    }
    const auto finite_or_null = [](double value) {
        return std::isfinite(value) ? json::Value(value) : json::Value();
    };
    const json::Value* render = stats.find("render");
    const uint64_t total = whole(render != nullptr ? render->find("ticks") : nullptr) != nullptr
                               ? count("render", "ticks")
                               : count("render", "rendered");
    return json::Object{{"activeFps", finite_or_null(active_fps)},
                        {"availableDiskSpace", free_recording_megabytes(session)},
                        {"averageFrameRenderTime", finite_or_null(frame_ms)},
                        {"cpuUsage", finite_or_null(cpu)},
                        {"memoryUsage", memory},
                        {"outputSkippedFrames", count("record", "dropped")},
                        {"outputTotalFrames", count("record", "frames")},
                        {"renderSkippedFrames", count("render", "lagged")},
                        {"renderTotalFrames", total},
                        {"webSocketSessionIncomingMessages", session.received},
                        {"webSocketSessionOutgoingMessages", session.sent}};
}

// The folder recordings go to, which the renderer is told once the preview runs.
Outcome record_directory(const Session& session) {
    std::optional<std::filesystem::path> folder;
    if (session.studio && session.studio->host) {
        folder = session.studio->host->screenshot_folder();
    }
    if (!folder) {
        return failed(703, "The recordings folder isn't known until the preview is running");
    }
    return json::Value(json::Object{{"recordDirectory", folder->string()}});
}

Outcome broadcast_custom_event(const Session& session, const json::Value& data) {
    auto event = field(data, "eventData");
    if (!event) {
        return std::unexpected(event.error());
    }
    if (!(*event)->is_object()) {
        return failed(401, "eventData must be an object");
    }
    if (!session.studio || !session.studio->controller) {
        return failed(207, "Studio's remote-control events aren't running");
    }
    broadcast(session.studio->controller->shared,
              ControllerEvent{"obs", "obs.custom_event", "obs.custom_event", **event});
    return empty_object();
}

Outcome call_vendor_request(const Session& session, const json::Value& data) {
    auto vendor = string_field(data, "vendorName");
    if (!vendor) {
        return std::unexpected(vendor.error());
    }
    auto method = string_field(data, "requestType");
    if (!method) {
        return std::unexpected(method.error());
    }
    const NativeActions* actions = session.studio ? session.studio->actions.get() : nullptr;
    if (*vendor != "tandra" || actions == nullptr || !actions->scope(*method)) {
        return failed(600, "No vendor or native action was found by that name");
    }
    if (auto refused = withheld(session, *method)) {
        return std::unexpected(*refused);
    }
    const json::Value* inner = data.find("requestData");
    auto ran = run_native(session, *method, inner != nullptr ? *inner : empty_object());
    if (!ran) {
        return ran;
    }
    return json::Value(json::Object{
        {"requestType", *method}, {"responseData", std::move(*ran)}, {"vendorName", *vendor}});
}

// The catalog document's actions that need no parameter, in catalog order.
json::Value hotkey_list(const Session& session) {
    json::Array names;
    const NativeActions* actions = session.studio ? session.studio->actions.get() : nullptr;
    const std::optional<json::Value> catalog = actions != nullptr ? actions->catalog() : std::nullopt;
    const json::Value* methods = catalog ? catalog->find("actions") : nullptr;
    if (methods != nullptr && methods->if_array() != nullptr) {
        for (const json::Value& method : *methods->if_array()) {
            const json::Value* id = method.find("id");
            if (id == nullptr || !id->is_string()) {
                continue;
            }
            bool needs_parameter = false;
            if (const json::Value* params = method.find("params"); params && params->if_array()) {
                for (const json::Value& param : *params->if_array()) {
                    const json::Value* required = param.find("required");
                    needs_parameter = needs_parameter || (required != nullptr &&
                                                          required->if_bool() != nullptr &&
                                                          *required->if_bool());
                }
            }
            if (!needs_parameter) {
                names.push_back(*id);
            }
        }
    }
    return json::Object{{"hotkeys", std::move(names)}};
}

Outcome trigger_hotkey(const Session& session, const json::Value& data) {
    if (data.find("contextName") != nullptr) {
        return failed(600, "Only global native named actions are exposed as hotkeys");
    }
    auto name = string_field(data, "hotkeyName");
    if (!name) {
        return std::unexpected(name.error());
    }
    if (auto refused = withheld(session, *name)) {
        return std::unexpected(*refused);
    }
    return empty_after(run_native(session, *name, empty_object()));
}

Outcome collection_list(const Session& session) {
    ControlHost* host = session.studio ? session.studio->host.get() : nullptr;
    if (host == nullptr) {
        return failed(703, "Scene collections are unavailable");
    }
    const std::vector<CollectionEntry> listing = host->list_collections();
    if (listing.empty()) {
        return failed(703, "Scene collections are unavailable");
    }
    json::Value current;
    json::Array names;
    for (const CollectionEntry& entry : listing) {
        if (entry.open && current.is_null()) {
            current = entry.name;
        }
        names.emplace_back(entry.name);
    }
    return json::Value(json::Object{{"currentSceneCollectionName", std::move(current)},
                                    {"sceneCollections", std::move(names)}});
}

Outcome switch_collection(const Session& session, const json::Value& data) {
    auto name = string_field(data, "sceneCollectionName");
    if (!name) {
        return std::unexpected(name.error());
    }
    ControlHost* host = session.studio ? session.studio->host.get() : nullptr;
    const std::vector<CollectionEntry> listing =
        host != nullptr ? host->list_collections() : std::vector<CollectionEntry>{};
    const auto found = std::find_if(listing.begin(), listing.end(),
                                    [&](const CollectionEntry& entry) { return entry.name == *name; });
    if (found == listing.end()) {
        return failed(600, "No scene collection was found by that name");
    }
    if (found->open) {
        return empty_object();
    }
    return empty_after(run_native(session, "collection.switch", json::Object{{"collection", found->key}}));
}

bool is_output_type(std::string_view type) {
    const auto has = [&](std::string_view part) { return type.find(part) != std::string_view::npos; };
    return (has("Stream") && !has("Studio")) || has("Record") || has("ReplayBuffer") ||
           has("VirtualCam");
}

}  // namespace

Failure native_failure(const NativeError& error) {
    switch (error.code) {
    case -32602:
    case -32016:
        return Failure{400, error.message};
    case -32015:
        return Failure{703, error.message};
    case -32011:
    case -32010:
        return Failure{600, error.message};
    default:
        return Failure{702, error.message};
    }
}

Outcome run_native(const Session& session, std::string_view method, const json::Value& params) {
    NativeActions* actions = session.studio ? session.studio->actions.get() : nullptr;
    if (actions == nullptr) {
        return std::unexpected(native_failure(
            {-32015, "Studio's actions aren't available to remote control yet"}));
    }
    auto ran = actions->run(session.record->label, method, params);
    if (!ran) {
        return std::unexpected(native_failure(ran.error()));
    }
    return std::move(*ran);
}

Outcome dispatch_request(const Session& session, std::string_view type, const json::Value& data) {
    if (std::find(request_types.begin(), request_types.end(), type) == request_types.end()) {
        return failed(204, "Not supported by Tandra Studio: " + std::string(type) +
                               " has no compatibility mapping");
    }
    if (type == "GetVersion") {
        return get_version();
    }
    if (type == "GetStats") {
        return get_stats(session);
    }
    if (type == "GetHotkeyList") {
        return hotkey_list(session);
    }
    if (type == "SendStreamCaption") {
        return send_stream_caption(session, data);
    }
    if (type == "CallVendorRequest") {
        return call_vendor_request(session, data);
    }
    if (type == "GetRecordDirectory") {
        return record_directory(session);
    }
    if (type == "TriggerHotkeyByName") {
        return trigger_hotkey(session, data);
    }
    if (type == "BroadcastCustomEvent") {
        return broadcast_custom_event(session, data);
    }
    if (type == "GetSceneCollectionList") {
        return collection_list(session);
    }
    if (type == "SetCurrentSceneCollection") {
        return switch_collection(session, data);
    }
    if (is_output_type(type)) {
        if (auto answered = output_request(session, type)) {
            return std::move(*answered);
        }
    }
    std::shared_ptr<const ModelState> snapshot;
    if (session.studio && session.studio->controller) {
        snapshot = current_model_snapshot(*session.studio->controller);
    }
    if (snapshot == nullptr) {
        return failed(207, "No collection is open");
    }
    const RunNative run = [&](std::string_view method, const json::Value& params) {
        return run_native(session, method, params);
    };
    if (auto answered = scene_request(*snapshot, type, data, run)) {
        return std::move(*answered);
    }
    const ApplyEdit edit = [&](std::vector<Command> commands) {
        return apply_commands(session, std::move(commands));
    };
    if (auto answered = input_request(*snapshot, type, data, run, edit)) {
        return std::move(*answered);
    }
    if (auto answered = effect_request(*snapshot, type, data, run)) {
        return std::move(*answered);
    }
    ControlHost* host = session.studio->host.get();
    const SourceSize size = [host](const Uuid& source) -> std::optional<std::pair<double, double>> {
        const std::optional<NaturalSize> natural =
            host != nullptr ? host->source_natural_size(source) : std::nullopt;
        if (!natural) {
            return std::nullopt;
        }
        return std::pair<double, double>(natural->width, natural->height);
    };
    if (auto answered = item_request(*snapshot, type, data, run, size, edit)) {
        return std::move(*answered);
    }
    return failed(204, "No compatibility mapping");
}

}  // namespace tandra::control::compat
