#include "model/state/switcher_schedule.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

#include "base/saturate.h"
#include "model/state/switcher_hash.h"

namespace tandra {
namespace {

// k modulo n, never negative; n > 0.
uint64_t floor_mod(int64_t k, uint64_t n) {
    const uint64_t magnitude = k < 0 ? 0 - static_cast<uint64_t>(k) : static_cast<uint64_t>(k);
    const uint64_t r = magnitude % n;
    return k < 0 && r != 0 ? n - r : r;
}

// The random walk over steps first..last: each step draws a member, redrawn among the others
// when it would repeat the one before. n >= 3.
uint64_t random_chain(uint64_t seed, uint64_t n, int64_t first, int64_t last,
                      std::optional<uint64_t> prev) {
    uint64_t v = switcher_h1(seed, first) % n;
    if (prev && v == *prev) {
        v = (*prev + switcher_h2(seed, first) % (n - 1) + 1) % n;
    }
    for (int64_t k = first; k < last;) {
        ++k;
        uint64_t w = switcher_h1(seed, k) % n;
        if (w == v) {
            w = (v + switcher_h2(seed, k) % (n - 1) + 1) % n;
        }
        v = w;
    }
    return v;
}

// Chains restart at every block of 64 steps, seeded by the end of the block before, so a step's
// member never needs a walk from step 0.
uint64_t random_at(uint64_t seed, uint64_t n, int64_t k) {
    const int64_t block = k & ~int64_t{63};
    if (block < std::numeric_limits<int64_t>::min() + 65) {
        return random_chain(seed, n, block, k, std::nullopt);
    }
    const uint64_t before = random_chain(seed, n, block - 64, block - 1, std::nullopt);
    return random_chain(seed, n, block, k, before);
}

std::vector<uint64_t> shuffle_cycle(uint64_t seed, uint64_t n, int64_t cycle) {
    std::vector<uint64_t> order(n);
    std::iota(order.begin(), order.end(), uint64_t{0});
    uint64_t x = mix64(seed ^ (static_cast<uint64_t>(cycle) * switcher_golden));
    for (uint64_t j = n - 1; j >= 1; --j) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::swap(order[j], order[x % (j + 1)]);
    }
    return order;
}

// Each cycle of n steps is a permutation; its first entry is moved off the last entry of the
// cycle before so the boundary shows no repeat. n >= 3.
uint64_t shuffle_at(uint64_t seed, uint64_t n, int64_t k) {
    const auto signed_n = static_cast<int64_t>(n);
    int64_t cycle = k / signed_n;
    if (k % signed_n < 0) {
        --cycle;  // floor division; the cycle before the smallest one cannot be reached
    }
    const uint64_t p = floor_mod(k, n);
    std::vector<uint64_t> now = shuffle_cycle(seed, n, cycle);
    const std::vector<uint64_t> before = shuffle_cycle(seed, n, cycle - 1);
    if (now[0] == before[n - 1]) {
        std::swap(now[0], now[1]);
    }
    return now[p];
}

}  // namespace

uint64_t order_index_at(const SwitcherSettings& settings, uint64_t base, int64_t step) {
    const uint64_t n = settings.sources.size();
    const uint64_t a = base % std::max<uint64_t>(n, 1);
    if (n < 2 || step == 0) {
        return a;
    }
    const uint64_t seed = switcher_seed(settings.id);
    switch (settings.order) {
        case SwitcherOrder::next:
            return (a + floor_mod(step, n)) % n;
        case SwitcherOrder::previous:
            return (a + n - floor_mod(step, n)) % n;
        case SwitcherOrder::random:
        case SwitcherOrder::shuffle:
            if (n == 2) {
                return (a + (static_cast<uint64_t>(step) & 1)) % 2;
            }
            if (settings.order == SwitcherOrder::random) {
                return (a + n + random_at(seed, n, step) - random_at(seed, n, 0)) % n;
            }
            return (a + n + shuffle_at(seed, n, step) - shuffle_at(seed, n, 0)) % n;
    }
    return a;
}

std::optional<SwitcherPosition> switcher_position_at(const SwitcherSettings& settings,
                                                     const std::optional<SwitcherAnchor>& anchor,
                                                     int64_t t) {
    const uint64_t n = settings.sources.size();
    if (n == 0) {
        return std::nullopt;
    }
    SwitcherPosition pos;
    std::optional<uint64_t> from;
    if (settings.mode == SwitcherMode::timer) {
        const uint64_t base = anchor ? anchor->to % n : static_cast<uint64_t>(settings.start) % n;
        const int64_t origin = anchor ? anchor->at_ms : 0;
        const int64_t intervals =
            std::max<int64_t>(saturating_sub(t, origin), 0) / settings.interval_ms;
        pos.to = order_index_at(settings, base, intervals);
        pos.since_ms = saturating_add(origin, intervals * settings.interval_ms);
        if (intervals >= 1) {
            from = order_index_at(settings, base, intervals - 1);
        } else if (anchor) {
            from = anchor->from;
        }
    } else if (anchor) {
        pos.to = anchor->to % n;
        pos.since_ms = anchor->at_ms;
        from = anchor->from;
    } else {
        pos.to = static_cast<uint64_t>(settings.start) % n;
        pos.since_ms = 0;
    }
    pos.from = from.value_or(pos.to);
    // A stored `from` beyond the list names a member that is gone: nothing is left to fade out.
    const int64_t into = saturating_sub(t, pos.since_ms);
    pos.fading = from && *from < n && *from != pos.to && settings.transition_ms > 0 && into >= 0 &&
                 into < settings.transition_ms;
    if (pos.fading) {
        const float u =
            std::min(static_cast<float>(into) / static_cast<float>(settings.transition_ms), 1.0F);
        pos.mix = u * u * (3 - 2 * u);
    }
    return pos;
}

std::optional<std::pair<SwitcherSettings, SwitcherPosition>> switcher_state_at(
    const ModelState& state, const Source& node, int64_t t) {
    auto settings = read_switcher_settings(state, node);
    if (!settings) {
        return std::nullopt;
    }
    std::optional<SwitcherAnchor> anchor;
    if (const SwitcherAnchor* found = state.switcher_anchors.find(node.id)) {
        anchor = *found;
    }
    auto pos = switcher_position_at(*settings, anchor, t);
    if (!pos) {
        return std::nullopt;
    }
    return std::pair{std::move(*settings), *pos};
}

}  // namespace tandra
