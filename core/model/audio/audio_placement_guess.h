#pragma once
// The mixer folder and stream/VOD visibility guessed for a new source from its type and name,
// and the word tests behind the guess. Users see the outcome, so the word lists and their order
// are fixed; a word matches anywhere inside the lower-cased name.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/record.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/sources/source.h"

namespace tandra {

struct AudioPlacementGuess {
    AudioVisibility visibility = AudioVisibility::public_;
    std::optional<std::string> folder;  // "Music", "Voice", "Game" or "Alerts"; none: no folder
    friend bool operator==(const AudioPlacementGuess&, const AudioPlacementGuess&) = default;
};
template <std::same_as<AudioPlacementGuess> Self>
constexpr auto describe(json::As<Self>) {
    using G = Self;
    return json::record("AudioPlacementGuess", json::required("visibility", &G::visibility),
                        json::optional_defaulted("folder", &G::folder));
}

enum class AudioSourceKind : uint8_t { audio, other, page, media };

AudioPlacementGuess guess_audio_placement(std::string_view type_id, std::string_view name);
bool name_sounds_like_music(std::string_view name);
bool name_sounds_like_effect(std::string_view name);
AudioSourceKind audio_source_kind(std::string_view type_id);

// A chat source with an "alert_sound" (or "alert_sound.<anything>") holding a text or path other
// than blank or "none".
bool chat_has_alert_sound(const Source& source);

}  // namespace tandra
