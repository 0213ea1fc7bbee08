#include "import-obs/sources/capture_sources.h"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace tandra {
namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        if (text.substr(at, from.size()) == from) {
            out += to;
            at += from.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

std::string_view raw_text(const json::Value& settings, std::string_view key) {
    const json::Value* found = settings.is_object() ? settings.find(key) : nullptr;
    const std::string* text = found != nullptr ? found->if_string() : nullptr;
    return text != nullptr ? std::string_view(*text) : std::string_view();
}

const json::Value* raw_member(const json::Value& settings, std::string_view key) {
    return settings.is_object() ? settings.find(key) : nullptr;
}

bool is_pipewire(std::string_view obs_id) {
    return obs_id == "pipewire-desktop-capture-source" ||
           obs_id == "pipewire-screen-capture-source" ||
           obs_id == "pipewire-window-capture-source";
}

void convert_vkcapture(SourceTurn& turn) {
    const std::string_view window = trimmed(raw_text(turn.settings, "window"));
    if (window.empty() || window.starts_with("exclude=")) {
        return;
    }
    const std::string escaped = replaced(replaced(window, "#", "#22"), ":", "#3A");
    turn.properties.insert_or_assign("window",
                                     Value(PropertyText{escaped + ":vkcapture:" + escaped}));
    turn.properties.insert_or_assign("capture_mode", Value(PropertyEnum{"window"}));
}

void convert_pipewire(SourceTurn& turn) {
    if (json::Object* carried = turn.carried.if_object()) {
        carried->erase("RestoreToken");
    }
    const json::Value* cursor = raw_member(turn.settings, "ShowCursor");
    const bool hidden = cursor != nullptr && cursor->if_bool() != nullptr && !*cursor->if_bool();
    turn.properties.insert_or_assign("cursor", Value(!hidden));
    if (turn.obs_id == "pipewire-screen-capture-source") {
        turn.properties.insert_or_assign("share_windows", Value(true));
    }
    turn.report.pipewire_captures.push_back(turn.name);
}

void convert_application_sound(SourceTurn& turn) {
    const std::string_view window = trimmed(raw_text(turn.settings, "window"));
    json::Value application = application_from_obs_window(raw_text(turn.settings, "window"));
    const json::Object& identity = *application.if_object();
    if (identity.empty() && window.empty()) {
        turn.report.problems.push_back(fmt::format(
            "\"{}\" had no application chosen in OBS; choose one in its Inspector", turn.name));
    } else if (identity.empty()) {
        turn.report.problems.push_back(fmt::format(
            "\"{}\": OBS's application (\"{}\") couldn't be read; choose one in its Inspector",
            turn.name, window));
    } else if (const json::Value* priority = raw_member(turn.settings, "priority");
               priority != nullptr && (priority->data == json::Value(1).data)) {
        const json::Value* executable = application.find("executable");
        turn.report.problems.push_back(fmt::format(
            "\"{}\" followed a window title in OBS; in Studio it follows the program ({})",
            turn.name,
            executable != nullptr && executable->if_string() ? *executable->if_string() : ""));
    }
    turn.properties.insert_or_assign("application", Value(PropertyOpaque{std::move(application)}));
}

}  // namespace

json::Value application_from_obs_window(std::string_view window) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t colon = window.find(':', start);
        parts.push_back(window.substr(start, colon - start));
        if (colon == std::string_view::npos) {
            break;
        }
        start = colon + 1;
    }
    if (parts.size() < 3) {
        return json::Value(json::Object{});
    }
    const std::string path(trimmed(replaced(replaced(parts[2], "#3A", ":"), "#22", "#")));
    if (path.empty()) {
        return json::Value(json::Object{});
    }
    const size_t slash = path.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string name = file;
    if (name.size() >= 4) {
        std::string ending = name.substr(name.size() - 4);
        for (char& c : ending) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        if (ending == ".exe") {
            name.resize(name.size() - 4);
        }
    }
    json::Object identity;
    identity.emplace("bundle_id", json::Value(nullptr));
    identity.emplace("executable", json::Value(file));
    identity.emplace("name", json::Value(name));
    return json::Value(std::move(identity));
}

void convert_capture_source(SourceTurn& turn) {
    const ObsKind kind = studio_type_for_obs_kind(turn.obs_id);
    const bool picks_target = kind.type_id == "tandra.window_capture" ||
                              kind.type_id == "tandra.game_capture" ||
                              kind.type_id == "tandra.display_capture";
    if (picks_target && !is_pipewire(turn.obs_id)) {
        turn.report.other_captures.push_back(turn.name);
    }
    if (turn.obs_id == "game_capture" && raw_text(turn.settings, "capture_mode") == "hotkey") {
        turn.status = ObsKindStatus::pending;
    } else if (turn.obs_id == "vkcapture-source") {
        convert_vkcapture(turn);
    } else if (is_pipewire(turn.obs_id)) {
        convert_pipewire(turn);
    } else if (turn.obs_id == "wasapi_process_output_capture") {
        convert_application_sound(turn);
    }
}

}  // namespace tandra
