#include "capture/targets/screen_games.h"

#include <optional>
#include <string>

#include "base/ascii.h"
#include "capture/targets/window_games.h"

namespace tandra::capture {
namespace {

bool holds(std::string_view text, std::string_view lowered_filter) {
    return ascii_lowered(text).find(lowered_filter) != std::string::npos;
}

}  // namespace

json::Array screen_game_entries(std::span<const WindowRecord> windows, std::string_view filter) {
    const std::string wanted = ascii_lowered(filter);
    json::Array out;
    for (const WindowRecord& window : windows) {
        const std::optional<std::string> game = recognise_game(window.path, window.exe, {});
        if (!game || (!wanted.empty() && !holds(window.exe, wanted) && !holds(window.title, wanted))) {
            continue;
        }
        out.push_back(json::Value(json::Object{{"exe", json::Value(window.exe)},
                                               {"game", json::Value(*game)},
                                               {"hooked", json::Value(false)},
                                               {"title", json::Value(window.title)}}));
    }
    return out;
}

}  // namespace tandra::capture
