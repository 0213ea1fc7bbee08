#pragma once
// The transitions' own sound (a stinger's) goes to the mixer as the "Transitions" input, which
// the audio control plans while the collection has a transition that plays sound: through the
// same board that carries the captures' and media files' sound, under that input's fixed id.

#include <span>

namespace tandra::clock {

// Hands one block (interleaved stereo float at 48000 Hz) to the board as the transitions' sound.
void push_transitions_sound(std::span<const float> block);

}  // namespace tandra::clock
