#include "avatar/settings/avatar_tuning.h"

#include <algorithm>
#include <cmath>

namespace tandra::avatar {

namespace {

float held(float value, float fallback, float low, float high) {
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

}  // namespace

Tuning new_pairing_tuning() {
    return pairing_default_tuning();
}

Tuning clamp_tuning(const Tuning& t) {
    const Tuning d;
    Tuning out = t;
    out.gain_db = held(t.gain_db, d.gain_db, -20, 40);
    out.gate_db = held(t.gate_db, d.gate_db, -90, -10);
    out.range_db = held(t.range_db, d.range_db, 6, 60);
    out.voice_scale = held(t.voice_scale, d.voice_scale, 0.7f, 1.4f);
    out.attack_ms = held(t.attack_ms, d.attack_ms, 0, 300);
    out.release_ms = held(t.release_ms, d.release_ms, 5, 500);
    out.hold_ms = held(t.hold_ms, d.hold_ms, 0, 500);
    out.boost = held(t.boost, d.boost, 0.25f, 4);
    out.blend_ms = held(t.blend_ms, d.blend_ms, 0, 200);
    out.anticipation_ms = held(t.anticipation_ms, d.anticipation_ms, -40, 40);
    out.openness = held(t.openness, d.openness, 0.4f, 2.5f);
    out.bleed_db = held(t.bleed_db, d.bleed_db, 0, 40);
    return out;
}

Tuning apply_mouth_energy(MouthEnergy energy, const Tuning& tuning) {
    struct Factors {
        float release, boost, blend, openness;
    };
    const Factors f = energy == MouthEnergy::calm     ? Factors{1.4f, 0.85f, 1.5f, 0.75f}
                      : energy == MouthEnergy::lively ? Factors{0.8f, 1.15f, 0.7f, 1.3f}
                                                      : Factors{1, 1, 1, 1};
    Tuning out = tuning;
    out.release_ms *= f.release;
    out.boost *= f.boost;
    out.blend_ms *= f.blend;
    out.openness *= f.openness;
    return clamp_tuning(out);
}

Tuning effective_tuning(const Tuning& tuning) {
    const Tuning clamped = clamp_tuning(tuning);
    return clamp_tuning(apply_mouth_energy(clamped.energy, clamped));
}

}  // namespace tandra::avatar
