#pragma once
// What decides whether an aurora, a visualizer or an input overlay is drawn again: the sizes of
// their pictures, the hashes of their parameter blocks or quads, whether anybody looks at them,
// and the key texts their filter inputs carry. The overlay's quads become vertices here too.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/card/shaders/vertex_pipelines.h"

namespace tandra::render {

struct PictureSize {
    uint32_t width = 0;
    uint32_t height = 0;

    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// `own_size` in fractions of the reference height. Without filters an aurora is drawn at half
// size. Sides are 1 to min(largest side, 4096).
PictureSize aurora_size(std::optional<std::array<double, 2>> own_size, double reference_height,
                        double aspect, bool has_filters, uint32_t largest_side);
// 800 x 225 without a size of its own.
PictureSize visualizer_size(std::optional<std::array<double, 2>> own_size, double reference_height,
                            uint32_t largest_side);

// The block's length as a 64-bit little-endian number, then its bytes.
uint64_t parameter_block_hash(std::span<const uint8_t> block);

// On the program now, or drawn by a pass less than a second ago (or at an instant ahead).
bool generated_shown(bool on_program, std::optional<int64_t> last_asked_ms, int64_t now_ms);

// What the kept picture was drawn for.
struct GeneratedEntry {
    uint64_t current_hash = 0;
    uint64_t still_hash = 0;
    PictureSize size;
};

// An aurora compares its current block while shown and its still block (time 0) while not; a
// visualizer has one block for both.
bool generated_needs_redraw(const std::optional<GeneratedEntry>& kept, PictureSize size,
                            uint64_t current_hash, uint64_t still_hash, bool shown);

// "aurora:" or "visualizer:" with width "x" height "|" and the hash in lower-case hexadecimal.
std::string generated_key(std::string_view prefix, PictureSize size, uint64_t hash);

// One overlay quad: where it is (overlay pixels), its cut of the atlas and its rotation.
struct OverlayQuad {
    float x = 0, y = 0, width = 0, height = 0;
    float cut_x = 0, cut_y = 0, cut_width = 0, cut_height = 0;
    float rotation = 0;  // radians about the quad's centre
};

// The configuration's size cut to min(largest side, 8192).
PictureSize overlay_size(uint32_t config_width, uint32_t config_height, uint32_t largest_side);

uint64_t overlay_quad_hash(PictureSize size, std::string_view atlas_path, PictureSize atlas,
                           std::span<const OverlayQuad> quads);

// Six vertices a quad (top-left, top-right, bottom-left, bottom-left, top-right, bottom-right);
// quads without area are left out.
std::vector<OverlayVertex> overlay_vertices(PictureSize size, PictureSize atlas,
                                            std::span<const OverlayQuad> quads);

}  // namespace tandra::render
