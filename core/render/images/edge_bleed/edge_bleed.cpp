#include "render/images/edge_bleed/edge_bleed.h"

#include <vector>

namespace tandra::render {

namespace {

constexpr int rounds = 4;

}  // namespace

void bleed_edges(std::span<uint8_t> pixels, uint32_t width, uint32_t height) {
    const uint64_t count = uint64_t{width} * height;
    if (width == 0 || height == 0 || pixels.size() / 4 < count) {
        return;
    }
    const size_t w = width;
    const size_t h = height;
    std::vector<uint8_t> state(count, 0);  // 0 unknown, 1 known, 2 in the front
    for (size_t i = 0; i < count; ++i) {
        state[i] = pixels[i * 4 + 3] != 0 ? 1 : 0;
    }
    const auto for_neighbours = [&](size_t i, auto&& visit) {
        const size_t x = i % w;
        const size_t y = i / w;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || (dx < 0 && x == 0) || (dy < 0 && y == 0) ||
                    (dx > 0 && x + 1 == w) || (dy > 0 && y + 1 == h)) {
                    continue;
                }
                visit((y + dy) * w + (x + dx));
            }
        }
    };
    std::vector<size_t> front;
    for (size_t y = 0; y < h; ++y) {
        // Only rows with a clear pixel can start the front.
        bool clear = false;
        for (size_t x = 0; x < w && !clear; ++x) {
            clear = state[y * w + x] == 0;
        }
        if (!clear) {
            continue;
        }
        for (size_t x = 0; x < w; ++x) {
            const size_t i = y * w + x;
            if (state[i] != 0) {
                continue;
            }
            bool near_known = false;
            for_neighbours(i, [&](size_t n) { near_known = near_known || state[n] == 1; });
            if (near_known) {
                state[i] = 2;
                front.push_back(i);
            }
        }
    }
    for (int round = 0; round < rounds && !front.empty(); ++round) {
        for (size_t i : front) {
            uint32_t sum[3] = {0, 0, 0};
            uint32_t n = 0;
            for_neighbours(i, [&](size_t k) {
                if (state[k] == 1) {
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += pixels[k * 4 + c];
                    }
                    ++n;
                }
            });
            const uint32_t d = n == 0 ? 1 : n;
            for (int c = 0; c < 3; ++c) {
                pixels[i * 4 + c] = static_cast<uint8_t>((sum[c] + n / 2) / d);
            }
        }
        for (size_t i : front) {
            state[i] = 1;
        }
        if (round + 1 == rounds) {
            break;
        }
        std::vector<size_t> next;
        for (size_t i : front) {
            for_neighbours(i, [&](size_t k) {
                if (state[k] == 0) {
                    state[k] = 2;
                    next.push_back(k);
                }
            });
        }
        front = std::move(next);
    }
}

}  // namespace tandra::render
