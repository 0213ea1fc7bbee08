#include "model/audio/audio_placement_guess.h"

#include <algorithm>
#include <array>

#include "base/unicode.h"
#include "model/records/values/property_bag.h"

namespace tandra {
namespace {

constexpr std::array<std::string_view, 18> music_words = {
    "music",  "spotify", "apple music", "tidal", "deezer", "pretzel",  "soundtrack",
    "playlist", "bgm",  "lofi",        "lo-fi", "foobar", "audacious", "winamp",
    "song",   "radio",   "monstercat",  "streambeats"};
constexpr std::array<std::string_view, 8> voice_words = {
    "discord", "teamspeak", "mumble", "zoom", "skype", "voice", "co-host", "cohost"};
constexpr std::array<std::string_view, 5> alert_words = {"alert", "streamlabs", "streamelements",
                                                         "notification", "tts"};
constexpr std::array<std::string_view, 8> effect_words = {
    "sting", "transition", "sfx", "sound effect", "swoosh", "whoosh", "intro", "outro"};

template <size_t N>
bool has_word(std::string_view lowered, const std::array<std::string_view, N>& words) {
    return std::ranges::any_of(
        words, [&](std::string_view word) { return lowered.find(word) != std::string_view::npos; });
}

bool is_voice(std::string_view lowered) {
    return has_word(lowered, voice_words) || lowered.find("guest") != std::string_view::npos;
}

bool is_alert(std::string_view lowered) {
    return has_word(lowered, alert_words) || lowered.find("donation") != std::string_view::npos;
}

bool is_media_type(std::string_view type_id) {
    return type_id == "tandra.media" || type_id.starts_with("tandra.media.") ||
           type_id == "tandra.slideshow";
}

bool is_page_type(std::string_view type_id) {
    return type_id == "tandra.chat" || type_id.starts_with("tandra.browser") ||
           type_id.starts_with("tandra.web");
}

AudioPlacementGuess placed(AudioVisibility visibility, std::optional<std::string> folder) {
    return AudioPlacementGuess{visibility, std::move(folder)};
}

}  // namespace

bool name_sounds_like_music(std::string_view name) {
    return has_word(to_lower(name), music_words);
}

bool name_sounds_like_effect(std::string_view name) {
    return has_word(to_lower(name), effect_words);
}

AudioPlacementGuess guess_audio_placement(std::string_view type_id, std::string_view name) {
    const std::string lowered = to_lower(name);
    if (has_word(lowered, music_words)) {
        return placed(AudioVisibility::public_drop_vod, "Music");
    }
    if (type_id == "tandra.audio_input") {
        return placed(AudioVisibility::public_, "Voice");
    }
    if (type_id.starts_with("tandra.audio_")) {
        return placed(AudioVisibility::public_, is_voice(lowered) ? "Voice" : "Game");
    }
    if (is_page_type(type_id)) {
        return placed(AudioVisibility::public_, "Alerts");
    }
    if (type_id == "tandra.game_capture" || type_id == "tandra.window_capture" ||
        type_id == "tandra.display_capture") {
        return placed(AudioVisibility::public_, "Game");
    }
    if (is_media_type(type_id)) {
        if (is_alert(lowered) && !has_word(lowered, effect_words)) {
            return placed(AudioVisibility::public_, "Alerts");
        }
        return placed(AudioVisibility::hidden_keep_vod, std::nullopt);
    }
    return placed(AudioVisibility::public_, std::nullopt);
}

AudioSourceKind audio_source_kind(std::string_view type_id) {
    if (type_id.starts_with("tandra.audio_")) {
        return AudioSourceKind::audio;
    }
    if (is_media_type(type_id)) {
        return AudioSourceKind::media;
    }
    if (is_page_type(type_id)) {
        return AudioSourceKind::page;
    }
    return AudioSourceKind::other;
}

bool chat_has_alert_sound(const Source& source) {
    if (source.type_id != "tandra.chat") {
        return false;
    }
    for (const auto& [key, value] : source.props.values) {
        if (key != "alert_sound" && !std::string_view(key).starts_with("alert_sound.")) {
            continue;
        }
        const std::string* text = nullptr;
        if (const auto* t = value_if<ValueKind::text>(value)) {
            text = &t->text;
        } else if (const auto* p = value_if<ValueKind::path>(value)) {
            text = &p->text;
        }
        if (text != nullptr) {
            const std::string_view trimmed = trim_white_space(*text);
            if (!trimmed.empty() && trimmed != "none") {
                return true;
            }
        }
    }
    return false;
}

}  // namespace tandra
