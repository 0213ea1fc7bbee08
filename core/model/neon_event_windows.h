#pragma once
// Which of a neon sign's random events (stutters, light-ups) plays around a moment. Time is cut
// into slots, and a generator says for one slot whether it holds an event; an event counts from
// its start until a second after its end, so a sign keeps being drawn while one fades out.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace tandra {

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

}  // namespace tandra
