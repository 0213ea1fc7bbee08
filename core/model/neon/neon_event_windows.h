#pragma once
// Which of a neon sign's random events (stutters, light-ups) plays around a moment. Time is cut
// into slots, and a generator says for one slot whether it holds an event; an event counts from
// its start until a second after its end, so a sign keeps being drawn while one fades out.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/saturate.h"

namespace tandra {

inline constexpr int64_t neon_slot_ms = 900;

// The slot a moment falls in: slots are numbered floor(ms / 900) since 1970.
int64_t neon_slot_of(int64_t ms);

struct NeonEvent {
    int64_t start = 0;               // ms since 1970
    std::array<double, 3> phases{};  // ms, in the order the generator gives them
};

// The three phases added in order, rounded half away from zero; saturating, NaN gives 0.
int64_t neon_event_length(const NeonEvent& event);
int64_t neon_event_end(const NeonEvent& event);

// Begun by `now_ms` and ended less than 1000 ms before it (or not yet ended).
bool event_counts(const NeonEvent& event, int64_t now_ms);

// Inclusive slot numbers; walking takes slots from `first`, so a range can be resumed.
struct SlotRange {
    int64_t first = 0;
    int64_t last = -1;
    bool empty() const { return first > last; }
};

// The start and end of the first counting event from the range's first slot on; the range then
// continues after the slot that gave it (and is used up when none did).
template <typename Generator, typename Sign>
std::optional<std::pair<int64_t, int64_t>> first_counting_event(Generator&& generator,
                                                                const Sign& sign, uint64_t seed,
                                                                SlotRange& range, int64_t now_ms) {
    while (!range.empty()) {
        const int64_t slot = range.first;
        // Stepping past the last slot must not wrap: the range is then used up.
        if (slot == range.last) {
            range.last = slot - 1;
        } else {
            range.first = slot + 1;
        }
        if (std::optional<NeonEvent> event = generator(sign, seed, slot)) {
            if (event_counts(*event, now_ms)) {
                return std::pair{event->start, neon_event_end(*event)};
            }
        }
    }
    return std::nullopt;
}

// The latest end among `initial_end` and the counting events of the rest of the range.
template <typename Generator, typename Sign>
int64_t latest_counting_end(Generator&& generator, const Sign& sign, uint64_t seed,
                            SlotRange& range, int64_t now_ms, int64_t initial_end) {
    int64_t latest = initial_end;
    while (auto found = first_counting_event(generator, sign, seed, range, now_ms)) {
        if (found->second >= latest) {
            latest = found->second;
        }
    }
    return latest;
}

// The latest end among the counting stutters and light-ups of the slots from 3400 ms before
// `now_ms` to `now_ms`, or none when none counts. The stutters are searched first; once one
// counts, the remaining stutter slots and then every light-up slot can only push the end later.
template <typename Stutters, typename LightUps, typename Sign>
std::optional<int64_t> playing_event_end(Stutters&& stutters, LightUps&& light_ups,
                                         const Sign& sign, uint64_t seed, int64_t now_ms) {
    const SlotRange slots{neon_slot_of(saturating_sub(now_ms, 3400)), neon_slot_of(now_ms)};
    SlotRange stutter_slots = slots;
    SlotRange light_up_slots = slots;
    auto first = first_counting_event(stutters, sign, seed, stutter_slots, now_ms);
    if (!first) {
        first = first_counting_event(light_ups, sign, seed, light_up_slots, now_ms);
    }
    if (!first) {
        return std::nullopt;
    }
    const int64_t end =
        latest_counting_end(stutters, sign, seed, stutter_slots, now_ms, first->second);
    return latest_counting_end(light_ups, sign, seed, light_up_slots, now_ms, end);
}

}  // namespace tandra
