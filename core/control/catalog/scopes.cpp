#include "control/catalog/scopes.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tandra::control {

namespace {

constexpr std::array<std::string_view, 4> canonical_scopes = {"control", "chat", "broadcast",
                                                              "manage"};

struct ScopeRow {
    std::string_view method;
    std::string_view scope;
};

// By method name, in ascending byte order.
constexpr ScopeRow scope_rows[] = {
    {"audio.app_volume", "control"},
    {"audio.monitor", "control"},
    {"audio.monitor_bus", "control"},
    {"audio.monitor_send", "control"},
    {"audio.monitor_when", "control"},
    {"audio.mute", "control"},
    {"audio.track", "control"},
    {"audio.volume", "control"},
    {"automation.enable", "manage"},
    {"automation.run", "control"},
    {"avatar.lipsync", "control"},
    {"captions.send", "control"},
    {"capture.set", "control"},
    {"capture.targets", "control"},
    {"chat.clear", "chat"},
    {"chat.delete", "chat"},
    {"chat.emotes", "chat"},
    {"chat.mode", "chat"},
    {"chat.moderate", "chat"},
    {"chat.send", "chat"},
    {"clipwall.dim_others", "control"},
    {"clipwall.drift", "control"},
    {"clipwall.focus", "control"},
    {"clipwall.folder", "control"},
    {"clipwall.highlight", "control"},
    {"clipwall.pick_tile", "control"},
    {"clipwall.pull_back", "control"},
    {"clipwall.reset", "control"},
    {"clipwall.reshuffle", "control"},
    {"clipwall.swap", "control"},
    {"collection.switch", "manage"},
    {"destination.audio", "broadcast"},
    {"destination.health", "control"},
    {"destination.reconnect", "broadcast"},
    {"destination.select", "broadcast"},
    {"destination.start", "broadcast"},
    {"destination.stop", "broadcast"},
    {"dynamic.set_variable", "manage"},
    {"filter.set", "manage"},
    {"filter.toggle", "control"},
    {"gpu.draw_on", "manage"},
    {"gpu.encode_on", "manage"},
    {"layer.clip", "manage"},
    {"layer.copy_style", "manage"},
    {"layer.framing", "control"},
    {"layer.freeze_on_air", "manage"},
    {"layer.glide", "manage"},
    {"layer.nudge", "control"},
    {"layer.opacity", "control"},
    {"layer.restart", "control"},
    {"layer.visibility", "control"},
    {"media.control", "control"},
    {"media.speed", "control"},
    {"mirror.show", "control"},
    {"ndi.senders", "control"},
    {"ndi.start", "broadcast"},
    {"ndi.stop", "broadcast"},
    {"ndi.toggle", "broadcast"},
    {"neon.burst", "control"},
    {"neon.colors", "control"},
    {"neon.ignite", "control"},
    {"neon.power_down", "control"},
    {"network.stream_on", "manage"},
    {"output.screenshot", "control"},
    {"quillet.create_group", "manage"},
    {"quillet.delete_group", "manage"},
    {"quillet.group", "manage"},
    {"quillet.send_with", "broadcast"},
    {"quillet.slider_order", "manage"},
    {"quillet.sliders", "control"},
    {"quillet.smart_defaults", "manage"},
    {"quillet.stem", "manage"},
    {"quillet.transitions", "manage"},
    {"quillet.update_group", "manage"},
    {"quillet.viewer_start", "manage"},
    {"quillet.visibility", "manage"},
    {"raid.cancel", "broadcast"},
    {"raid.start", "broadcast"},
    {"raid.targets", "broadcast"},
    {"raw.transaction", "manage"},
    {"record.pause", "broadcast"},
    {"record.start", "broadcast"},
    {"record.stop", "broadcast"},
    {"record.toggle", "broadcast"},
    {"replay.save", "control"},
    {"replay.start", "broadcast"},
    {"replay.stop", "broadcast"},
    {"replay.toggle", "broadcast"},
    {"scene.next", "control"},
    {"scene.preview", "control"},
    {"scene.previous", "control"},
    {"scene.refresh", "control"},
    {"scene.switch", "control"},
    {"scene.transition_override", "manage"},
    {"source.copy_settings", "manage"},
    {"source.delete_everywhere", "manage"},
    {"source.freeze", "control"},
    {"source.freeze_still", "manage"},
    {"source.merge", "manage"},
    {"source.ndi_send", "manage"},
    {"source.record_separately", "manage"},
    {"source.remove_from_all_scenes", "manage"},
    {"source.set", "manage"},
    {"source.trigger", "control"},
    {"stats.show", "control"},
    {"stream.golive", "broadcast"},
    {"stream.stop", "broadcast"},
    {"stream.viewers", "control"},
    {"streaminfo.apply", "broadcast"},
    {"studio.mode", "control"},
    {"studio.take", "control"},
    {"text.set", "manage"},
    {"timer.add", "control"},
    {"timer.pause", "control"},
    {"timer.remove", "control"},
    {"timer.reset", "control"},
    {"timer.set", "control"},
    {"timer.start", "control"},
    {"timer.toggle", "control"},
    {"transition.set", "control"},
    {"transition.wait", "control"},
    {"update.check", "manage"},
    {"update.install", "manage"},
    {"variable.set", "control"},
    {"vcam.source", "broadcast"},
    {"vcam.start", "broadcast"},
    {"vcam.stop", "broadcast"},
    {"vcam.toggle", "broadcast"},
    {"vertical.pin", "control"},
    {"vertical.remove_layout", "manage"},
    {"web.reload", "control"},
};

bool contains(const std::vector<std::string>& list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

}  // namespace

std::optional<std::string_view> scope_of_method(std::string_view method) {
    const auto* found = std::lower_bound(
        std::begin(scope_rows), std::end(scope_rows), method,
        [](const ScopeRow& row, std::string_view name) { return row.method < name; });
    if (found != std::end(scope_rows) && found->method == method) {
        return found->scope;
    }
    return std::nullopt;
}

std::vector<std::string> all_scopes() {
    return {canonical_scopes.begin(), canonical_scopes.end()};
}

std::vector<std::string> normalize_scopes(const std::vector<std::string>& scopes) {
    std::vector<std::string> out;
    for (std::string_view scope : canonical_scopes) {
        if (contains(scopes, scope)) {
            out.emplace_back(scope);
        }
    }
    return out;
}

std::optional<std::vector<std::string>> scopes_of_preset(std::string_view preset) {
    if (preset == "view") {
        return std::vector<std::string>{};
    }
    if (preset == "control") {
        return std::vector<std::string>{"control"};
    }
    if (preset == "moderate") {
        return std::vector<std::string>{"chat"};
    }
    if (preset == "full") {
        return all_scopes();
    }
    return std::nullopt;
}

std::string preset_of_scopes(const std::vector<std::string>& scopes) {
    if (scopes.empty()) {
        return "view";
    }
    if (scopes.size() == 1 && scopes[0] == "control") {
        return "control";
    }
    if (scopes.size() == 1 && scopes[0] == "chat") {
        return "moderate";
    }
    if (scopes.size() == canonical_scopes.size() &&
        std::all_of(canonical_scopes.begin(), canonical_scopes.end(),
                    [&](std::string_view scope) { return contains(scopes, scope); })) {
        return "full";
    }
    return "custom";
}

}  // namespace tandra::control
