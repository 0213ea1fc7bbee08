#pragma once
// Which tiles of a wall are big: a pseudo-random number for each 2 x 2 cell of the grid, compared
// with the layout's big-tile share.

#include <cstdint>

namespace tandra::render::clip_walls {

// SplitMix64's step: add 0x9E3779B97F4A7C15, then the xor-shift-multiply finaliser.
uint64_t splitmix64(uint64_t x);

// The 2 x 2 cell of tile n (counted from 1) on a grid of `columns` x `rows`.
uint64_t tile_cell(uint32_t tile, uint32_t columns, uint32_t rows);

// The cell's number in [0, 1): splitmix64((cell x 0x2545F4914F6CDD1D) ^ seed) x 2^-64.
double cell_random(uint64_t cell, uint64_t layout_seed);

// Big when the share is above 0 and the cell's number is not above it.
bool tile_is_big(uint32_t tile, uint32_t columns, uint32_t rows, double big_share,
                 uint64_t layout_seed);

// The tile's height in pixels: (tile height, plus one row pitch when big) x canvas height; the
// two lengths are in units of the wall's height.
double tile_pixel_height(double tile_height, double row_pitch, bool big, double canvas_height);

}  // namespace tandra::render::clip_walls
