#pragma once
// `Tuning`: how a pairing's voice becomes mouth movement, from the input gain and the gate that
// keeps room noise out, through the timing of each mouth shape, to how wide the vowels open and
// when the mouth rests for a louder microphone; its ranges and the mouth-energy styles.

#include <concepts>
#include <cstdint>

#include "answers/replies/pairing.h"

namespace tandra::avatar {

// The records are the core's one description of a pairing's tuning (answers/replies/pairing.h).
using tandra::MouthEnergy;
using tandra::Tuning;

// The tuning a new pairing gets: a lower gate, shapes that arrive at once and fade a little
// faster, a stronger mouth.
Tuning new_pairing_tuning();

// Every number into its range; one that is not finite becomes its member default.
Tuning clamp_tuning(const Tuning& tuning);
// Fades, strength, blends and vowel width scaled by the energy, then clamped.
Tuning apply_mouth_energy(MouthEnergy energy, const Tuning& tuning);
// Clamped, scaled by its own energy, clamped again: what the engines work with.
Tuning effective_tuning(const Tuning& tuning);

}  // namespace tandra::avatar
