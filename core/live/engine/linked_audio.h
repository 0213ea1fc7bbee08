#pragma once
// The sound inlet of a linked encode, for the sound its caller feeds itself (`fed_tracks`).

#include <optional>

#include "live/engine/linked_encode.h"
#include "output/engine/thread/audio_inlet.h"

namespace tandra::live {

// None once the encode has finished, and for an encode without sound.
std::optional<output::AudioInletRef> linked_audio_inlet(LinkedEncode& encode);

}  // namespace tandra::live
