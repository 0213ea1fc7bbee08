#include "render/frame/source_pass/playlist_order.h"

#include <algorithm>
#include <limits>
#include <random>

namespace tandra::render {

std::vector<uint32_t> shuffled_order(uint32_t n, uint64_t seed, uint64_t cycle) {
    std::vector<uint32_t> order(n);
    for (uint32_t i = 0; i < n; ++i) {
        order[i] = i;
    }
    uint64_t x = ((cycle + 1) * 0x9E3779B97F4A7C15ull) ^ seed;
    x |= 1;
    for (uint32_t m = n; m >= 2; --m) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::swap(order[m - 1], order[x % m]);
    }
    return order;
}

std::vector<uint32_t> playlist_order(uint32_t n, uint64_t seed, uint64_t cycle) {
    std::vector<uint32_t> current = shuffled_order(n, seed, cycle);
    if (cycle == 0) {
        return current;
    }
    const std::vector<uint32_t> previous = shuffled_order(n, seed, cycle - 1);
    const uint32_t tail = n / 3;
    const uint32_t head = n - tail;
    const auto tail_begin = previous.begin() + head;
    std::vector<uint32_t> front;
    std::vector<uint32_t> rest;
    for (uint32_t i = 0; i < head; ++i) {
        const uint32_t item = current[i];
        if (front.size() < tail && std::find(tail_begin, previous.end(), item) == previous.end()) {
            front.push_back(item);
        } else {
            rest.push_back(item);
        }
    }
    std::vector<uint32_t> order = std::move(front);
    order.insert(order.end(), rest.begin(), rest.end());
    order.insert(order.end(), current.begin() + head, current.end());
    return order;
}

std::optional<uint32_t> playlist_index(uint64_t n, uint64_t k, bool loop, bool shuffle,
                                       uint64_t seed) {
    // A playlist longer than an index can name is not a playlist anyone holds.
    if (n == 0 || n > std::numeric_limits<uint32_t>::max() || (k >= n && !loop)) {
        return std::nullopt;
    }
    const auto i = static_cast<uint32_t>(k % n);
    if (!shuffle || n <= 2) {
        return i;
    }
    return playlist_order(static_cast<uint32_t>(n), seed, k / n)[i];
}

uint64_t random_seed() {
    std::random_device device;
    return (uint64_t{device()} << 32) ^ device();
}

uint64_t new_playlist_seed(uint32_t n, bool shuffle, std::optional<uint32_t> avoid,
                           const std::function<uint64_t()>& random) {
    uint64_t seed = random();
    if (!shuffle || n <= 2 || !avoid) {
        return seed;
    }
    for (int tries = 0; tries < 8; ++tries) {
        if (tries > 0) {
            seed = random();
        }
        if (shuffled_order(n, seed, 0).front() != *avoid) {
            return seed;
        }
    }
    return random();
}

}  // namespace tandra::render
