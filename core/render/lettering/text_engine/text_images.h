#pragma once
// Text specs turned into white coverage pictures, kept in the engine's picture cache: the plain
// path for free text, the full rasteriser with boxes, placement, alignment, the five reveal
// effects and the caret, lamp lettering, and the transparent margin.

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "render/lettering/text_engine/text_engine.h"
#include "render/lettering/text_engine/text_numbers.h"
#include "render/lettering/text_engine/text_spec.h"

namespace tandra::render {

using TextSpecSet = std::unordered_set<TextSpec, TextSpecHash>;

// The scramble reveal's letters: capitals without I and O, the digits, then # $ % & @ * ?.
inline constexpr std::string_view scramble_alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789#$%&@*?";

// The text spec's picture, from the cache or drawn and stored. Sides are at most
// `largest_text_side`; what lies beyond is clipped.
std::shared_ptr<const TextImage> render_text(TextEngine& engine, const TextSpec& spec);

// A new picture of the text spec through the full rasteriser; not cached.
TextImage rasterize_text(TextEngine& engine, const TextSpec& spec);

// Merges coverage (the colour's top byte) into every pixel of the rectangle inside the picture:
// colour white, alpha A + a - A * a / 255.
void blend_coverage(TextImage& picture, int64_t x, int64_t y, int64_t w, int64_t h,
                    uint32_t colour);

// Drops the pictures of specs not in `keep` (all of them when it is empty), then trims the glyph
// cache.
void evict_stale_texts(TextEngine& engine, const TextSpecSet& keep);

void remove_text_image(TextEngine& engine, const TextSpec& spec);

// Fills the font, shaping and glyph caches with two sample texts, keeping no picture.
void warm_up_text(TextEngine& engine);

// Zero pixels, each side raised to 1 and cut to `largest_text_side`.
TextImage blank_text_image(uint64_t width, uint64_t height);

}  // namespace tandra::render
