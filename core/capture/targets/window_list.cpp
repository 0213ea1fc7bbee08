#include "capture/targets/window_list.h"

#include <cmath>

#include "capture/targets/window_games.h"
#include "capture/targets/window_match.h"
#include "capture/targets/window_spec.h"

namespace tandra::capture {
namespace {

uint8_t mode_of(int64_t value) {
    return value == 1 || value == 2 ? static_cast<uint8_t>(value) : 0;
}

std::optional<int64_t> whole_number(const json::Value& value) {
    if (const auto* u = std::get_if<uint64_t>(&value.data)) {
        return *u > uint64_t(INT64_MAX) ? std::optional<int64_t>(INT64_MAX)
                                        : static_cast<int64_t>(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&value.data)) {
        return *i;
    }
    if (const auto* d = std::get_if<double>(&value.data)) {
        if (std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 9.0e18) {
            return static_cast<int64_t>(*d);
        }
    }
    return std::nullopt;
}

json::Object window_entry(const WindowRecord& window, std::string id, bool current,
                          const std::optional<std::string>& game) {
    std::string name = window.title;
    if (!window.exe.empty()) {
        name += " · " + window.exe;
    }
    return json::Object{{"class", window.class_name},
                        {"current", current},
                        {"exe", window.exe},
                        {"game", game ? json::Value(*game) : json::Value()},
                        {"group", game ? "games" : "windows"},
                        {"id", std::move(id)},
                        {"name", std::move(name)},
                        {"title", window.title}};
}

}  // namespace

uint8_t window_match_mode(std::optional<int64_t> priority,
                          const std::optional<json::Value>& imported_priority,
                          const std::optional<std::string>& imported_kind, bool game_capture) {
    if (priority) {
        return mode_of(*priority);
    }
    int64_t chosen =
        imported_kind ? (*imported_kind == "game_capture" ? 2 : 0) : (game_capture ? 2 : 0);
    if (imported_priority) {
        if (std::optional<int64_t> whole = whole_number(*imported_priority)) {
            chosen = *whole;
        }
    }
    return mode_of(chosen);
}

bool follows_front_game(bool game_capture, const std::optional<std::string>& window,
                        const std::optional<std::string>& capture_mode,
                        const std::optional<std::string>& imported_capture_mode) {
    if (!game_capture || (window && !window->empty())) {
        return false;
    }
    const std::optional<std::string>& mode = capture_mode ? capture_mode : imported_capture_mode;
    return !mode || *mode != "window";
}

std::optional<std::string> launched_capture_executable(const std::optional<std::string>& saved) {
    if (!saved) {
        return std::nullopt;
    }
    std::optional<WindowSpec> spec = parse_saved_window_spec(*saved, 2);
    if (!spec || spec->class_name != "vkcapture") {
        return std::nullopt;
    }
    return spec->exe;
}

TargetList window_targets(std::span<const WindowRecord> windows, const WindowListAsk& ask) {
    TargetList out;
    if (ask.game_capture) {
        out.targets.push_back(json::Object{{"current", ask.follows_front},
                                           {"group", "front"},
                                           {"id", "@front"},
                                           {"name", "Whichever game is in front"}});
        if (ask.follows_front) {
            out.current = "@front";
        }
    }

    std::optional<uint64_t> matched;
    const bool looks = !ask.follows_front && ask.saved_id &&
                       !(ask.game_capture && launched_capture_executable(ask.saved_id));
    if (looks) {
        if (std::optional<WindowSpec> spec =
                parse_saved_window_spec(*ask.saved_id, ask.match_mode)) {
            if (const WindowRecord* best = best_window_match(*spec, windows)) {
                matched = best->order;
            }
        }
    }

    const std::span<const std::string> known = ask.known_games
                                                   ? std::span<const std::string>(*ask.known_games)
                                                   : std::span<const std::string>();
    json::Array games;
    json::Array others;
    for (const WindowRecord& window : windows) {
        std::optional<std::string> game = window.game;
        if (!window.path.empty() || ask.known_games) {
            if (std::optional<std::string> found = recognise_game(window.path, window.exe, known)) {
                game = std::move(found);
            }
        }
        const bool current = matched && *matched == window.order;
        std::string id = current ? *ask.saved_id
                                 : encode_window_spec(window.title, window.class_name, window.exe);
        if (current) {
            out.current = *ask.saved_id;
        }
        (game ? games : others).push_back(window_entry(window, std::move(id), current, game));
    }
    for (json::Value& entry : games) {
        out.targets.push_back(std::move(entry));
    }
    for (json::Value& entry : others) {
        out.targets.push_back(std::move(entry));
    }

    if (out.current.is_null() && ask.saved_id) {
        out.targets.push_back(
            json::Object{{"current", true},
                         {"group", "windows"},
                         {"id", *ask.saved_id},
                         {"missing", true},
                         {"name", saved_window_title(*ask.saved_id) + " (not open)"}});
        out.current = *ask.saved_id;
    }
    return out;
}

}  // namespace tandra::capture
