#pragma once
// The sound of an OBS source: whether its kind carries any, and the volume, balance, sync,
// tracks and monitoring OBS kept beside its settings.

#include <optional>
#include <string_view>

#include "json/value.h"
#include "model/records/sources/audio_settings.h"

namespace tandra {

// Reads the members of the source entry itself (the object that holds "settings").
AudioSettings source_audio_settings(const json::Value& entry);

struct SourceSound {
    std::optional<AudioSettings> audio;  // none: the source carries no sound
    bool to_speakers = false;            // a web page OBS played straight to the speakers
};

SourceSound source_sound(const json::Value& entry, std::string_view obs_id);

// Whether a web page at this address is one that plays sounds (alerts, text to speech...).
bool page_may_make_sound(std::string_view address);

}  // namespace tandra
