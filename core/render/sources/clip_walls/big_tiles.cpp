#include "render/sources/clip_walls/big_tiles.h"

#include <algorithm>
#include <cmath>

namespace tandra::render::clip_walls {

uint64_t splitmix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15u;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9u;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBu;
    x ^= x >> 31;
    return x;
}

uint64_t tile_cell(uint32_t tile, uint32_t columns, uint32_t rows) {
    const uint64_t cols = std::max<uint32_t>(columns, 1);  // the layout gives at least 1
    const uint64_t index = tile == 0 ? 0 : uint64_t{tile} - 1;
    const uint64_t c = index % cols;
    const uint64_t r = index / cols;
    const uint64_t cell_cols = std::max<uint64_t>(1, cols / 2);
    const uint64_t cell_rows = std::max<uint64_t>(1, rows / 2);
    return ((r / 2) % cell_rows) * cell_cols + ((c / 2) % cell_cols);
}

double cell_random(uint64_t cell, uint64_t layout_seed) {
    return std::ldexp(static_cast<double>(splitmix64((cell * 0x2545F4914F6CDD1Du) ^ layout_seed)),
                      -64);
}

bool tile_is_big(uint32_t tile, uint32_t columns, uint32_t rows, double big_share,
                 uint64_t layout_seed) {
    return big_share > 0 &&
           cell_random(tile_cell(tile, columns, rows), layout_seed) <= big_share;
}

double tile_pixel_height(double tile_height, double row_pitch, bool big, double canvas_height) {
    return (tile_height + (big ? row_pitch : 0.0)) * canvas_height;
}

}  // namespace tandra::render::clip_walls
