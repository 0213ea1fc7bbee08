#include "model/audio_role.h"

#include <array>
#include <string>

#include "base/unicode.h"
#include "model/command_rules.h"

namespace tandra {

namespace {

// Words in a name that point to music or a music service.
constexpr std::array<std::string_view, 18> music_words = {
    "music", "spotify",  "apple music", "tidal", "deezer",    "pretzel",
    "soundtrack", "playlist", "bgm",    "lofi",  "lo-fi",     "foobar",
    "audacious",  "winamp",   "song",   "radio", "monstercat", "streambeats"};

}  // namespace

bool name_suggests_music(std::string_view name) {
    const std::string lower = to_lower(name);
    for (std::string_view word : music_words) {
        if (lower.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

AudioRoleGuess suggest_audio_role(std::string_view type_id, std::string_view name) {
    if (name_suggests_music(name)) {
        return {.role = "Music", .visibility = AudioVisibility::public_drop_vod};
    }
    if (is_window_or_game_capture(type_id)) {
        return {.role = "Game", .visibility = AudioVisibility::public_};
    }
    return {};
}

}  // namespace tandra
