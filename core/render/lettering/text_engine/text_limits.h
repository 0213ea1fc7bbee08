#pragma once
// Text pictures within the card's largest texture side: drawn straight away when they surely
// fit, else drawn smaller and stretched back to the size they stand for.

#include <cstdint>
#include <memory>

#include "render/lettering/text_engine/text_engine.h"
#include "render/lettering/text_engine/text_spec.h"

namespace tandra::render {

struct PreparedText {
    TextSpec spec;  // the text spec really drawn: the caller's, or a scaled copy
    std::shared_ptr<const TextImage> picture;
    uint32_t width = 1;  // the size the text stands for
    uint32_t height = 1;
};

struct TextMeasure {
    uint32_t width = 1;
    uint32_t height = 1;
    friend bool operator==(const TextMeasure&, const TextMeasure&) = default;
};

// The size of the text spec's picture, from the cache when it holds it, else measured without
// drawing.
TextMeasure measure_text(TextEngine& engine, const TextSpec& spec);

// The limit is raised to 16 and cut to the largest text picture side. A text that cannot be
// brought under it in eight tries gives a 1 x 1 transparent picture at its full size.
PreparedText prepare_text(TextEngine& engine, const TextSpec& spec, uint32_t largest_side);

}  // namespace tandra::render
