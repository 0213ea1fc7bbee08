#pragma once
// `Tuning`: how a pairing's voice becomes mouth movement, from the input gain and the gate that
// keeps room noise out, through the timing of each mouth shape, to how wide the vowels open and
// when the mouth rests for a louder microphone; its ranges and the mouth-energy styles.

#include <concepts>
#include <cstdint>

#include "json/record.h"

namespace tandra::avatar {

enum class MouthEnergy : uint8_t { calm, natural, lively };
template <std::same_as<MouthEnergy> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("MouthEnergy", "calm", "natural", "lively");
}

// The member defaults: what a tuning read without a member takes, and what replaces a number
// that is not finite.
struct Tuning {
    float gain_db = 0;
    float gate_db = -50;
    float range_db = 24;
    float voice_scale = 1;
    float attack_ms = 30;
    float release_ms = 80;
    float hold_ms = 0;
    float boost = 1;
    float blend_ms = 40;
    float anticipation_ms = 20;
    float openness = 1;
    MouthEnergy energy = MouthEnergy::natural;
    float bleed_db = 6;

    friend bool operator==(const Tuning&, const Tuning&) = default;
};
template <std::same_as<Tuning> Self>
constexpr auto describe(json::As<Self>) {
    using T = Self;
    return json::record(
        "Tuning", json::defaulted("gain_db", &T::gain_db), json::defaulted("gate_db", &T::gate_db),
        json::defaulted("range_db", &T::range_db), json::defaulted("voice_scale", &T::voice_scale),
        json::defaulted("attack_ms", &T::attack_ms),
        json::defaulted("release_ms", &T::release_ms), json::defaulted("hold_ms", &T::hold_ms),
        json::defaulted("boost", &T::boost), json::defaulted("blend_ms", &T::blend_ms),
        json::defaulted("anticipation_ms", &T::anticipation_ms),
        json::defaulted("openness", &T::openness), json::defaulted("energy", &T::energy),
        json::defaulted("bleed_db", &T::bleed_db));
}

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
