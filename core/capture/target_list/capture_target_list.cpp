#include "capture/target_list/capture_target_list.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "capture/targets/display_list.h"
#include "capture/targets/window_games.h"
#include "capture/targets/window_list.h"
#include "json/record_io.h"

namespace tandra::capture {
namespace {

std::optional<std::string> choice_text(const PropertyBag& props, std::string_view name) {
    const Value* value = find_property(props, name);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* e = std::get_if<PropertyEnum>(value)) {
        return e->text;
    }
    if (const auto* t = std::get_if<PropertyText>(value)) {
        return t->text;
    }
    return std::nullopt;
}

std::optional<std::string> non_empty(std::optional<std::string> text) {
    return text && !text->empty() ? text : std::nullopt;
}

const json::Value* opaque(const PropertyBag& props, std::string_view name) {
    const Value* value = find_property(props, name);
    const auto* held = value ? std::get_if<PropertyOpaque>(value) : nullptr;
    return held ? &held->value : nullptr;
}

// A member of the imported settings object; null when absent.
const json::Value* imported(const PropertyBag& props, std::string_view key) {
    const json::Value* settings = opaque(props, "obs_settings");
    return settings && settings->is_object() ? settings->find(key) : nullptr;
}

std::optional<std::string> imported_text(const PropertyBag& props, std::string_view key) {
    const json::Value* value = imported(props, key);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return std::get<std::string>(value->data);
}

json::Value reply(std::string_view kind, PickerMode mode, TargetList list) {
    return json::Object{{"chooser", mode == PickerMode::list ? "list" : "system"},
                        {"current", std::move(list.current)},
                        {"kind", kind},
                        {"screens_only", mode == PickerMode::system_screens},
                        {"targets", std::move(list.targets)}};
}

}  // namespace

Result<json::Value> list_capture_targets(std::string_view type_id, const PropertyBag& props,
                                         std::span<const DisplayRecord> displays,
                                         std::span<const WindowRecord> windows, PickerMode mode) {
    std::string_view kind;
    if (type_id == "tandra.display_capture") {
        kind = "display";
    } else if (type_id == "tandra.window_capture") {
        kind = "window";
    } else if (type_id == "tandra.game_capture") {
        kind = "game";
    } else {
        return fail("that source isn't a display, window or game capture");
    }
    const bool game = kind == "game";
    if (mode != PickerMode::list && !game) {
        TargetList chooser;
        chooser.targets.push_back(json::Object{
            {"current", false}, {"group", "choose"}, {"id", "@choose"}, {"name", "Choose again…"}});
        return reply(kind, mode, std::move(chooser));
    }
    if (kind == "display") {
        std::optional<std::string> saved =
            saved_display_id(choice_text(props, "display"), imported_text(props, "monitor_id"));
        return reply(kind, mode, display_targets(displays, saved));
    }

    WindowListAsk ask;
    ask.game_capture = game;
    ask.follows_front =
        follows_front_game(game, choice_text(props, "window"), choice_text(props, "capture_mode"),
                           imported_text(props, "capture_mode"));
    ask.saved_id = non_empty(choice_text(props, "window"));
    if (!ask.saved_id) {
        ask.saved_id = non_empty(imported_text(props, "window"));
    }
    std::optional<int64_t> priority;
    if (const Value* value = find_property(props, "priority")) {
        if (const auto* number = std::get_if<int64_t>(value)) {
            priority = *number;
        }
    }
    std::optional<json::Value> imported_priority;
    if (const json::Value* value = imported(props, "priority")) {
        imported_priority = *value;
    }
    ask.match_mode = window_match_mode(priority, imported_priority,
                                       non_empty(choice_text(props, "obs_id")), game);
    if (game) {
        const json::Value* games = opaque(props, "known_games");
        if (games && games->is_array()) {
            ask.known_games = known_game_stems(std::get<json::Array>(games->data));
        }
    }
    return reply(kind, mode, window_targets(windows, ask));
}

namespace {

std::string text_member(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    return member && member->is_string() ? std::get<std::string>(member->data) : std::string();
}

template <typename T>
T number_member(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    if (member == nullptr) {
        return 0;
    }
    long double n = 0;
    if (const auto* u = std::get_if<uint64_t>(&member->data)) {
        n = static_cast<long double>(*u);
    } else if (const auto* i = std::get_if<int64_t>(&member->data)) {
        n = static_cast<long double>(*i);
    } else if (const auto* d = std::get_if<double>(&member->data)) {
        n = *d;
    }
    // Out-of-range numbers are clamped into the record's type, never wrapped.
    n = std::clamp<long double>(n, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max());
    return n == n ? static_cast<T>(n) : T{0};
}

Result<json::Array> read_array(std::string_view text, std::string_view what) {
    auto value = json::read_text<json::Value>(text);
    if (!value || !value->is_array()) {
        return fail(std::string(what) + " isn't a JSON array");
    }
    return std::get<json::Array>(std::move(value->data));
}

}  // namespace

Result<json::Value> list_capture_targets_from_json(std::string_view source_json,
                                                   std::string_view displays_json,
                                                   std::string_view windows_json, int64_t picker) {
    auto source = json::read_text<json::Value>(source_json);
    if (!source || !source->is_object()) {
        return fail("the source isn't a JSON object");
    }
    PropertyBag props;
    if (const json::Value* bag = source->find("props")) {
        auto read = json::read_value<PropertyBag>(*bag);
        if (!read) {
            return fail("the source's props don't read: " + read.error().text());
        }
        props = std::move(*read);
    }
    Result<json::Array> display_values = read_array(displays_json, "the display list");
    if (!display_values) {
        return std::unexpected(display_values.error());
    }
    Result<json::Array> window_values = read_array(windows_json, "the window list");
    if (!window_values) {
        return std::unexpected(window_values.error());
    }
    std::vector<DisplayRecord> displays;
    for (const json::Value& d : *display_values) {
        const json::Value* primary = d.find("primary");
        displays.push_back(
            {text_member(d, "id"), text_member(d, "name"), number_member<int32_t>(d, "x"),
             number_member<int32_t>(d, "y"), number_member<uint32_t>(d, "width"),
             number_member<uint32_t>(d, "height"), primary && *primary == json::Value(true)});
    }
    std::vector<WindowRecord> windows;
    for (const json::Value& w : *window_values) {
        const json::Value* game = w.find("game");
        windows.push_back({text_member(w, "title"), text_member(w, "class"), text_member(w, "exe"),
                           windows.size() + 1, text_member(w, "path"),
                           game && game->is_string()
                               ? std::optional<std::string>(std::get<std::string>(game->data))
                               : std::nullopt});
    }
    const PickerMode mode = picker == 1   ? PickerMode::system
                            : picker == 2 ? PickerMode::system_screens
                                          : PickerMode::list;
    return list_capture_targets(text_member(*source, "type_id"), props, displays, windows, mode);
}

}  // namespace tandra::capture
