#pragma once
// The per-source style record of the filter phase, made once per source and reused while the
// source record and the canvas it was made for stay the same, and how a source's kind decides
// what its filter input is made from.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "render/frame/canvas_state/canvas_layer_state.h"
#include "render/passes/filter_phase/phase_source.h"

namespace tandra::render {

enum class InputKind : uint8_t { none, text, colour, picture, generated, input_overlay, live };

// By exact type id; a live-kind source of any other type takes its live texture.
InputKind input_kind(std::string_view type_id, bool live_kind);

struct SourceStyle {
    std::optional<std::string> filters_text;
    std::string text_style_key;  // text and timer only
    std::string color_key;       // colour only
    uint32_t color_width = 0;
    uint32_t color_height = 0;
    bool needs_effects = false;
};

// `largest_side` is the device's largest 2D texture side (at least 1).
SourceStyle build_source_style(const PhaseSource& source, double reference_height, double aspect,
                               uint32_t largest_side);

// The source is run through the filter step this frame.
bool needs_filter_step(const PhaseSource& source, const SourceStyle& style);

struct StyleCacheEntry {
    std::shared_ptr<const PhaseSource> record;
    std::shared_ptr<const SourceStyle> style;
    double reference_height = 0;
    double aspect = 0;
};

using StyleCache = std::unordered_map<Uuid, StyleCacheEntry, UuidHash>;

// The cached style when it was made from this very record for this canvas (exact comparison;
// NaN never matches); otherwise a new one, stored in place of the old.
std::shared_ptr<const SourceStyle> style_for(StyleCache& cache,
                                             const std::shared_ptr<const PhaseSource>& source,
                                             double reference_height, double aspect,
                                             uint32_t largest_side);

}  // namespace tandra::render
