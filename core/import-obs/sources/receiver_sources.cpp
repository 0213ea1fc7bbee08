#include "import-obs/sources/receiver_sources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "base/unicode.h"
#include "import-obs/obs_json.h"

namespace tandra {
namespace {

void put(SourceTurn& turn, std::string_view key, Value value) {
    turn.properties.insert_or_assign(std::string(key), std::move(value));
}

void convert_ndi(SourceTurn& turn) {
    const json::Value& s = turn.settings;
    put(turn, "ndi_name", Value(PropertyText{obs_json::text_or(s, "ndi_source_name", "")}));
    const std::optional<int64_t> mode = obs_json::integer_member(s, "ndi_bw_mode", std::nullopt);
    put(turn, "bandwidth",
        Value(PropertyEnum{mode == 1 ? "lowest" : mode == 2 ? "audio_only" : "highest"}));
    put(turn, "audio", Value(obs_json::bool_member(s, "ndi_audio").value_or(true)));
}

void convert_spout(SourceTurn& turn) {
    const json::Value& s = turn.settings;
    std::string sender = obs_json::text_or(s, "spoutsenders", "");
    if (sender == "usefirstavailablesender") {
        sender.clear();
    }
    put(turn, "sender", Value(PropertyText{sender}));
    const std::optional<uint64_t> mode = obs_json::unsigned_member(s, "compositemode");
    put(turn, "alpha",
        Value(PropertyEnum{mode == 2 || mode == 4 ? "premultiplied"
                           : mode == 3           ? "straight"
                                                 : "opaque"}));
}

// The overlay's keys stand under "io." first; the plain name counts only when that is absent.
const json::Value* overlay_member(const json::Value& settings, const std::string& key) {
    if (const json::Value* prefixed = obs_json::member(settings, "io." + key)) {
        return prefixed;
    }
    return obs_json::member(settings, key);
}

void overlay_path(SourceTurn& turn, const std::string& key, std::string_view property) {
    const json::Value* found = overlay_member(turn.settings, key);
    const std::string* text = found != nullptr ? found->if_string() : nullptr;
    if (text == nullptr) {
        return;
    }
    const std::string trimmed(trim_white_space(*text));
    if (trimmed.empty()) {
        return;
    }
    std::optional<std::string> located =
        turn.locate_file ? turn.locate_file(trimmed) : std::nullopt;
    if (!located) {
        turn.report.missing_files.emplace_back(turn.name, trimmed);
    }
    put(turn, property, Value(PropertyPath{located.value_or(trimmed)}));
}

void overlay_whole(SourceTurn& turn, const std::string& key, std::string_view property) {
    const json::Value* found = overlay_member(turn.settings, key);
    if (found == nullptr) {
        return;
    }
    if (const auto* u = std::get_if<uint64_t>(&found->data)) {
        put(turn, property,
            Value(static_cast<int64_t>(
                std::min<uint64_t>(*u, static_cast<uint64_t>(std::numeric_limits<int64_t>::max())))));
    } else if (const auto* i = std::get_if<int64_t>(&found->data)) {
        put(turn, property, Value(*i));
    } else if (const auto* d = std::get_if<double>(&found->data)) {
        const double rounded = std::isnan(*d) ? 0.0 : std::round(*d);
        const double held = std::clamp(rounded, -9.2233720368547748e18, 9.2233720368547748e18);
        put(turn, property,
            Value(held >= 9.2233720368547748e18 ? std::numeric_limits<int64_t>::max()
                                                 : static_cast<int64_t>(held)));
    }
}

void convert_overlay(SourceTurn& turn) {
    overlay_path(turn, "overlay_image", "texture");
    overlay_path(turn, "layout_file", "config");
    if (const json::Value* id = overlay_member(turn.settings, "controller_id")) {
        if (const auto* u = std::get_if<uint64_t>(&id->data)) {
            put(turn, "gamepad",
                Value(PropertyText{"xinput:" + std::to_string(std::min<uint64_t>(*u, 3))}));
        } else if (std::holds_alternative<int64_t>(id->data) ||
                   std::holds_alternative<double>(id->data)) {
            put(turn, "gamepad", Value(PropertyText{"xinput:0"}));
        } else if (const std::string* text = id->if_string()) {
            const std::string trimmed(trim_white_space(*text));
            if (!trimmed.empty()) {
                put(turn, "gamepad", Value(PropertyText{trimmed}));
            }
        }
    }
    overlay_whole(turn, "mouse_sens", "mouse_sensitivity");
    overlay_whole(turn, "mouse_deadzone", "mouse_deadzone");
}

}  // namespace

void convert_receiver_source(SourceTurn& turn) {
    if (turn.obs_id == "ndi_source") {
        convert_ndi(turn);
    } else if (turn.obs_id == "spout_capture") {
        convert_spout(turn);
    } else if (turn.obs_id == "input-overlay" || turn.obs_id == "input_overlay") {
        convert_overlay(turn);
    }
}

}  // namespace tandra
