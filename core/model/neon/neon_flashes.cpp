#include "model/neon/neon_flashes.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "model/neon/neon_random.h"

namespace tandra {

namespace {

using neon::golden;
using neon::mix;
using neon::unit_draw;

// The phases of a computed event are a few hundred ms; a hand-made one is bounded so the
// conversion stays defined. Rounding the phases alone keeps the integer start exact.
int64_t end_after(int64_t start, double phases) {
    const double whole = std::isfinite(phases) ? std::clamp(std::ceil(phases), 0.0, 1e15) : 0.0;
    return saturating_add(start, static_cast<int64_t>(whole));
}

int64_t slot_start(int64_t slot, double offset_unit) {
    return saturating_add(saturating_mul(neon_slot_ms, slot),
                          static_cast<int64_t>(std::floor(250.0 * offset_unit)));
}

}  // namespace

int64_t Stutter::end() const {
    return end_after(start, fall + low + rise);
}

int64_t LightUp::end() const {
    return end_after(start, rise + hold + fade);
}

std::optional<Stutter> stutter(const NeonSettings& settings, uint64_t seed, int64_t slot) {
    const double c = std::clamp(settings.stutter, 0.0, 1.0) * 0.6;
    if (!(c > 0.0)) {
        return std::nullopt;
    }
    const bool even_only =
        settings.colors == ColorMode::cycle || settings.colors == ColorMode::holiday;
    if (even_only && slot % 2 != 0) {
        return std::nullopt;
    }
    const uint64_t a = seed ^ mix((static_cast<uint64_t>(slot) ^ 0x5374757474657221) + golden);
    if (!(unit_draw(a, 2) < c)) {
        return std::nullopt;
    }
    Stutter s;
    s.pick = mix(((a + golden) ^ 0x6c6574746572) + golden);
    s.start = slot_start(slot, unit_draw(a, 3));
    s.fall = 14.0 + 10.0 * unit_draw(a, 4);
    s.rise = 22.0 + 16.0 * unit_draw(a, 5);
    s.low = std::min(40.0 + 100.0 * unit_draw(a, 6), 200.0 - s.fall - s.rise - 1.0);
    s.depth = static_cast<float>(std::min(0.35 + 0.25 * unit_draw(a, 7), 0.6));
    return s;
}

std::optional<LightUp> light_up(const NeonSettings& settings, uint64_t seed, int64_t slot) {
    if (slot % 2 != 0) {
        return std::nullopt;
    }
    const double c = std::clamp(settings.light_ups, 0.0, 1.0) * 0.5;
    if (!(c > 0.0)) {
        return std::nullopt;
    }
    // A light-up takes a stutter's place, so the two never meet.
    if (stutter(settings, seed, slot) || stutter(settings, seed, saturating_add(slot, 1))) {
        return std::nullopt;
    }
    const uint64_t a = seed ^ mix((static_cast<uint64_t>(slot) ^ 0x4c69676874557021) + golden);
    if (!(unit_draw(a, 2) < c)) {
        return std::nullopt;
    }
    LightUp l;
    l.pick = mix(((a + golden) ^ 0x616363656e74) + golden);
    l.start = slot_start(slot, unit_draw(a, 3));
    l.rise = 110.0 + 50.0 * unit_draw(a, 4);
    l.hold = 420.0 + 260.0 * unit_draw(a, 5);
    l.fade = std::min(380.0 + 220.0 * unit_draw(a, 6), 1500.0 - l.rise - l.hold - 1.0);
    return l;
}

std::optional<NeonEvent> neon_stutter_event(const NeonSettings& settings, uint64_t seed,
                                            int64_t slot) {
    const std::optional<Stutter> s = stutter(settings, seed, slot);
    return s ? std::optional(NeonEvent{s->start, {s->fall, s->low, s->rise}}) : std::nullopt;
}

std::optional<NeonEvent> neon_lightup_event(const NeonSettings& settings, uint64_t seed,
                                            int64_t slot) {
    const std::optional<LightUp> l = light_up(settings, seed, slot);
    return l ? std::optional(NeonEvent{l->start, {l->rise, l->hold, l->fade}}) : std::nullopt;
}

std::vector<size_t> lighting_order(bool shuffled, size_t n, uint64_t key, int64_t time_ms) {
    std::vector<size_t> parts(n);
    std::iota(parts.begin(), parts.end(), size_t{0});
    if (!shuffled) {
        return parts;
    }
    const uint64_t x = mix((static_cast<uint64_t>(time_ms) ^ 0x53687566666c6521) + golden);
    uint64_t g = (key ^ x) + 2 * golden;
    for (size_t f = n; f >= 2; --f) {
        const double scaled = std::floor(static_cast<double>(f) * neon::unit(mix(g)));
        const size_t i = std::min(static_cast<size_t>(scaled), f - 1);
        std::swap(parts[f - 1], parts[i]);
        g += golden;
    }
    std::vector<size_t> ranks(n);
    for (size_t position = 0; position < n; ++position) {
        ranks[parts[position]] = position;
    }
    return ranks;
}

}  // namespace tandra
