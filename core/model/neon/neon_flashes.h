#pragma once
// The seeded flash events of a neon sign, shared by its colours, its brightness and the adding
// of runs and bursts: one part's brief dip (a stutter), one part's light-up in an accent colour,
// and the order in which the parts light. Time is cut into 900 ms slots numbered
// floor(ms / 900) since 1970, with at most one stutter and one light-up per slot, so a sign never
// flashes more than twice in a second. Every view computes the same events from the seed.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/neon/neon_event_windows.h"
#include "model/neon/neon_settings.h"

namespace tandra {

struct Stutter {
    int64_t start = 0;  // ms since 1970
    double fall = 0;    // ms
    double low = 0;     // ms
    double rise = 0;    // ms
    float depth = 0;    // how far the level dips, as a share of it
    uint64_t pick = 0;  // the part is pick mod N

    int64_t end() const;  // start plus the three phases, rounded up to whole ms

    friend bool operator==(const Stutter&, const Stutter&) = default;
};

struct LightUp {
    int64_t start = 0;  // ms since 1970
    double rise = 0;    // ms
    double hold = 0;    // ms
    double fade = 0;    // ms
    uint64_t pick = 0;  // chooses the part and the accent colour

    int64_t end() const;  // start plus the three phases, rounded up to whole ms

    friend bool operator==(const LightUp&, const LightUp&) = default;
};

// The stutter of slot k, if it has one. In colour modes cycle and holiday only even slots stutter.
std::optional<Stutter> stutter(const NeonSettings& settings, uint64_t seed, int64_t slot);

// The light-up of slot k: even slots only, and never where slot k or k + 1 stutters.
std::optional<LightUp> light_up(const NeonSettings& settings, uint64_t seed, int64_t slot);

// The same events in the form the event windows search: start and the three phases in order.
std::optional<NeonEvent> neon_stutter_event(const NeonSettings& settings, uint64_t seed,
                                            int64_t slot);
std::optional<NeonEvent> neon_lightup_event(const NeonSettings& settings, uint64_t seed,
                                            int64_t slot);

// The rank of each of the N parts (0 lights first): part order when not shuffled, else a shuffle
// fixed by the key and the time, the same on every computer.
std::vector<size_t> lighting_order(bool shuffled, size_t n, uint64_t key, int64_t time_ms);

}  // namespace tandra
