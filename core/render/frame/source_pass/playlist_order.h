#pragma once
// Which item of a playlist plays as the k-th item started: in order, or shuffled per cycle from
// a seed, so that every part of the renderer looking at the same five values finds the same
// item without sharing an order table. A new shuffled cycle never opens with an item from the
// last third of the cycle before it.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tandra::render {

// The raw shuffle of one cycle: a permutation of 0..n-1.
std::vector<uint32_t> shuffled_order(uint32_t n, uint64_t seed, uint64_t cycle);
// The order one cycle plays in (n of 3 or more).
std::vector<uint32_t> playlist_order(uint32_t n, uint64_t seed, uint64_t cycle);
// None when the list is empty, or has ended (k at or past n without loop). Callers pass loop on
// for a one-item list.
std::optional<uint32_t> playlist_index(uint64_t n, uint64_t k, bool loop, bool shuffle,
                                       uint64_t seed);

// A fresh unpredictable 64-bit value.
uint64_t random_seed();

// A seed for a new shuffled run whose order does not open with `avoid` (the item playing), as
// far as 8 tries find one; without shuffle, or with n <= 2, any fresh seed.
uint64_t new_playlist_seed(uint32_t n, bool shuffle, std::optional<uint32_t> avoid,
                           const std::function<uint64_t()>& random = random_seed);

}  // namespace tandra::render
