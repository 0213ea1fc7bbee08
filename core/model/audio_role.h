#pragma once
// A first guess, from a source's type and name, at what its sound is and how viewers should get
// it: music is kept out of the video-on-demand copy, where it could be taken down.

#include <optional>
#include <string_view>

#include "model/audio_settings.h"

namespace tandra {

struct AudioRoleGuess {
    std::optional<std::string_view> role;  // "Music", "Game"; none when nothing is guessed
    AudioVisibility visibility = AudioVisibility::public_;
    friend bool operator==(const AudioRoleGuess&, const AudioRoleGuess&) = default;
};

AudioRoleGuess suggest_audio_role(std::string_view type_id, std::string_view name);

// Whether the lower-cased name mentions music or a music service or player.
bool name_suggests_music(std::string_view name);

}  // namespace tandra
