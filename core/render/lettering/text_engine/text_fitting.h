#pragma once
// Measuring free text, deciding whether a text fits its box, fitting it by shrinking or
// shortening with an ellipsis, and turning a Windows GDI cell size into a pixel size.

#include <cstdint>
#include <optional>
#include <string_view>

#include "render/lettering/text_engine/text_engine.h"
#include "render/lettering/text_engine/text_layout.h"
#include "render/lettering/text_engine/text_spec.h"

namespace tandra::render {

// The layout request of a spec's family, weight and line factor for `text` at `size_px`.
ShapeRequest spec_request(const TextSpec& spec, std::string_view text, double size_px,
                          std::optional<double> width, WrapMode wrap);

struct FreeTextMeasure {
    TextLayout layout;
    uint32_t width = 1;   // ceil(widest line) + 2
    uint32_t height = 1;  // lines x line height, rounded up
};

// The text spec as free text: lines break only at "\n"; aligned lines align within the widest.
FreeTextMeasure measure_free_text(TextEngine& engine, const TextSpec& spec);

// Whether the text spec's text, word-wrapped at `size_px` in its box, stays within the box's width,
// height and line limit.
bool fits_box(TextEngine& engine, const TextSpec& spec, double size_px);

// The text, line count and size a spec really uses: box text shrunk within its limits, or
// shortened to end in "…".
TextFit fit_text(TextEngine& engine, const TextSpec& spec);

// The text spec with its GDI cell size (and box minimum) turned into pixel sizes and the font's own
// line factor.
TextSpec apply_gdi_sizing(TextEngine& engine, const TextSpec& spec);

}  // namespace tandra::render
