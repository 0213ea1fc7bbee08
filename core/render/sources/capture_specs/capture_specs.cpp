#include "render/sources/capture_specs/capture_specs.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "base/unicode.h"
#include "model/records/values/property_bag.h"

namespace tandra::render {

namespace {

constexpr std::string_view game_type = "tandra.game_capture";
constexpr std::string_view display_type = "tandra.display_capture";

const json::Object* kept_settings(const Source& source) {
    const Value* kept = find_property(source.props, "obs_settings");
    const auto* opaque = kept != nullptr ? std::get_if<PropertyOpaque>(kept) : nullptr;
    return opaque != nullptr ? opaque->value.if_object() : nullptr;
}

const json::Value* kept(const json::Object* settings, std::string_view key) {
    if (settings == nullptr) {
        return nullptr;
    }
    auto found = settings->find(key);
    return found != settings->end() ? &found->second : nullptr;
}

const std::string* kept_string(const json::Object* settings, std::string_view key) {
    const json::Value* v = kept(settings, key);
    return v != nullptr ? v->if_string() : nullptr;
}

std::optional<bool> kept_bool(const json::Object* settings, std::string_view key) {
    const json::Value* v = kept(settings, key);
    const bool* b = v != nullptr ? v->if_bool() : nullptr;
    return b != nullptr ? std::optional(*b) : std::nullopt;
}

// A JSON integer that fits 64 signed bits; floats do not count.
std::optional<int64_t> kept_integer(const json::Object* settings, std::string_view key) {
    const json::Value* v = kept(settings, key);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (const auto* i = std::get_if<int64_t>(&v->data)) {
        return *i;
    }
    if (const auto* u = std::get_if<uint64_t>(&v->data)) {
        if (*u <= static_cast<uint64_t>(INT64_MAX)) {
            return static_cast<int64_t>(*u);
        }
    }
    return std::nullopt;
}

std::string obs_id(const Source& source) {
    const Value* v = find_property(source.props, "obs_id");
    const auto* t = v != nullptr ? std::get_if<PropertyText>(v) : nullptr;
    return t != nullptr ? t->text : std::string();
}

template <typename T>
const T* own(const Source& source, std::string_view key) {
    const Value* v = find_property(source.props, key);
    return v != nullptr ? std::get_if<T>(v) : nullptr;
}

const std::string* own_text(const Source& source, std::string_view key) {
    const auto* t = own<PropertyText>(source, key);
    return t != nullptr ? &t->text : nullptr;
}

uint8_t window_priority(const Source& source, const json::Object* settings) {
    std::optional<int64_t> number;
    if (const auto* i = own<int64_t>(source, "priority")) {
        number = *i;
    } else {
        number = kept_integer(settings, "priority");
    }
    if (!number) {
        const std::string id = obs_id(source);
        return (id.empty() && source.type_id == game_type) || id == "game_capture" ? 2 : 0;
    }
    return *number == 1 ? 1 : *number == 2 ? 2 : 0;
}

std::optional<CaptureWindow> window_of(std::optional<capture::WindowSpec> spec,
                                       const Source& source) {
    if (!spec) {
        return std::nullopt;
    }
    return CaptureWindow{std::move(*spec), source.type_id == game_type};
}

CaptureWindow followed(const CaptureWindow& game) {
    CaptureWindow copy = game;
    copy.game = false;
    copy.spec.match_mode = 2;
    return copy;
}

std::string_view cursor_key(std::string_view id) {
    if (id == "xshm_input" || id == "xcomposite_input" || id == "vkcapture-source") {
        return "show_cursor";
    }
    if (id == "game_capture" || id == "monitor_capture") {
        return "capture_cursor";
    }
    if (id == "pipewire-screen-capture-source" || id == "pipewire-window-capture-source" ||
        id == "pipewire-desktop-capture-source") {
        return "ShowCursor";
    }
    return "cursor";
}

struct FollowedGames {
    std::mutex lock;
    std::unordered_map<std::string, CaptureWindow> games;  // by the source id's text
};

FollowedGames& followed_games() {
    static FollowedGames table;
    return table;
}

}  // namespace

std::optional<CaptureWindow> read_window_spec(const Source& source) {
    const json::Object* settings = kept_settings(source);
    const uint8_t priority = window_priority(source, settings);
    if (const std::string* window = own_text(source, "window"); window && !window->empty()) {
        return window_of(capture::parse_saved_window_spec(*window, priority), source);
    }
    if (const std::string* window = kept_string(settings, "window"); window && !window->empty()) {
        return window_of(capture::parse_saved_window_spec(*window, priority), source);
    }
    if (const std::string* old = kept_string(settings, "capture_window")) {
        std::vector<std::string_view> pieces;
        std::string_view rest = *old;
        while (true) {
            const size_t split = rest.find("\r\n");
            pieces.push_back(rest.substr(0, split));
            if (split == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(split + 2);
        }
        capture::WindowSpec spec;
        spec.title = pieces.size() > 1 ? std::string(pieces[1]) : std::string();
        spec.class_name = pieces.size() > 2 ? std::string(pieces[2]) : std::string();
        spec.match_mode = 0;
        return window_of(spec, source);
    }
    return std::nullopt;
}

bool is_auto_game_capture(const Source& source) {
    if (source.type_id != game_type) {
        return false;
    }
    if (const std::string* window = own_text(source, "window"); window && !window->empty()) {
        return false;
    }
    if (const auto* mode = own<PropertyEnum>(source, "capture_mode")) {
        return mode->text != "window";
    }
    if (const std::string* mode = own_text(source, "capture_mode")) {
        return *mode != "window";
    }
    if (const std::string* mode = kept_string(kept_settings(source), "capture_mode")) {
        return *mode != "window";
    }
    return true;
}

std::expected<CaptureSpec, std::string> read_capture_spec(
    const Source& source, uint32_t fps, const std::optional<CaptureWindow>& followed_game,
    std::span<const CaptureDisplay> displays) {
    const json::Object* settings = kept_settings(source);
    const std::string id = obs_id(source);
    CaptureSpec spec;
    if (const bool* cursor = own<bool>(source, "cursor")) {
        spec.cursor = *cursor;
    } else {
        spec.cursor = kept_bool(settings, cursor_key(id)).value_or(true);
    }
    if (const bool* client = own<bool>(source, "client_area")) {
        spec.client_area = *client;
    } else {
        spec.client_area = kept_bool(settings, "client_area").value_or(true);
    }
    if (const bool* share = own<bool>(source, "share_windows")) {
        spec.share_windows = *share;
    } else {
        spec.share_windows = id == "pipewire-screen-capture-source";
    }
    spec.fps = std::clamp<uint32_t>(fps, 1, 240);
    const int64_t* pick = own<int64_t>(source, "pick");
    const std::string key = uuid_text(source.id) + "#" + std::to_string(pick ? *pick : 0);

    if (source.type_id != display_type) {
        if (is_auto_game_capture(source)) {
            if (!followed_game) {
                return std::unexpected(
                    std::string("Waiting for a game: start one, or bring it to the front"));
            }
            spec.target = followed(*followed_game);
            spec.follow_front_game = true;
            return spec;
        }
        std::optional<CaptureWindow> window = read_window_spec(source);
        if (!window) {
            return std::unexpected(std::string("No window chosen"));
        }
        spec.target = std::move(*window);
        spec.capture_key = key;
        return spec;
    }

    spec.capture_key = key;
    if (const std::string* display = own_text(source, "display"); display && !display->empty()) {
        spec.target = *display;
        return spec;
    }
    if (const std::string* monitor = kept_string(settings, "monitor_id");
        monitor && !monitor->empty() && *monitor != "DUMMY") {
        spec.target = *monitor;
        return spec;
    }
    if (displays.empty()) {
        return std::unexpected(std::string("No display to capture"));
    }
    if (const std::optional<int64_t> screen = kept_integer(settings, "screen");
        screen && *screen >= 0) {
        if (static_cast<uint64_t>(*screen) >= displays.size()) {
            return std::unexpected(std::string("No display to capture"));
        }
        spec.target = displays[static_cast<size_t>(*screen)].id;
        return spec;
    }
    const auto primary = std::find_if(displays.begin(), displays.end(),
                                      [](const CaptureDisplay& d) { return d.primary; });
    spec.target = primary != displays.end() ? primary->id : displays.front().id;
    return spec;
}

std::expected<CaptureWindow, std::string> audio_window_spec(const Source& source) {
    std::optional<CaptureWindow> window;
    if (is_auto_game_capture(source)) {
        const std::optional<CaptureWindow> game = followed_game_lookup(source.id);
        if (!game) {
            return std::unexpected(
                std::string("waiting for a game: start one, or bring it to the front"));
        }
        window = followed(*game);
    } else {
        window = read_window_spec(source);
        if (!window) {
            return std::unexpected(std::string("no window chosen"));
        }
    }
    if (trim_white_space(window->spec.exe).empty()) {
        return std::unexpected(std::string(
            "its window doesn't say which program it belongs to: add the program's sound with "
            "Application audio"));
    }
    return *window;
}

void set_followed_game(const Uuid& source, const std::optional<CaptureWindow>& game) {
    FollowedGames& table = followed_games();
    std::lock_guard lock(table.lock);
    if (game) {
        table.games.insert_or_assign(uuid_text(source), *game);
    } else {
        table.games.erase(uuid_text(source));
    }
}

std::optional<CaptureWindow> followed_game_lookup(const Uuid& source) {
    FollowedGames& table = followed_games();
    std::lock_guard lock(table.lock);
    auto found = table.games.find(uuid_text(source));
    return found != table.games.end() ? std::optional(found->second) : std::nullopt;
}

}  // namespace tandra::render
