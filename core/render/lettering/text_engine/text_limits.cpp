#include "render/lettering/text_engine/text_limits.h"

#include <algorithm>
#include <cmath>

#include "render/lettering/text_engine/text_fitting.h"
#include "render/lettering/text_engine/text_images.h"
#include "render/lettering/text_engine/text_layout.h"
#include "render/lettering/text_engine/text_numbers.h"

namespace tandra::render {
namespace {

bool within(const TextMeasure& m, uint32_t limit) {
    return m.width <= limit && m.height <= limit;
}

bool surely_fits(const TextSpec& spec, double limit) {
    const double pad = 2.0 * spec.pad;
    if (spec.text_box) {
        return limit >= spec.text_box->width + pad && limit >= spec.text_box->height + pad;
    }
    uint64_t characters = 0;
    for (char c : spec.text) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    const double lines =
        static_cast<double>(std::count(spec.text.begin(), spec.text.end(), '\n')) + 1;
    const double size = spec.size_tenths / 10.0;
    const double q = spec.line_permille == 0 ? 1.6 : std::max(spec.line_permille / 1000.0, 1.6);
    return limit >= static_cast<double>(characters) * size * 3 + 2 + pad &&
           limit >= lines * size * q * 2 + 2 + pad;
}

}  // namespace

TextMeasure measure_text(TextEngine& engine, const TextSpec& spec) {
    if (auto found = engine.images.find(spec); found != engine.images.end()) {
        return {found->second->width, found->second->height};
    }
    // Measured in the face it is drawn in: a display font is loaded before its first drawing.
    ensure_builtin_font(engine, spec.family);
    if (spec.gdi_sizing) {
        return measure_text(engine, apply_gdi_sizing(engine, spec));
    }
    if (spec.pad > 0) {
        TextSpec bare = spec;
        bare.pad = 0;
        const TextMeasure inner = measure_text(engine, bare);
        const uint64_t pad = 2ull * spec.pad;
        return {static_cast<uint32_t>(std::min<uint64_t>(inner.width + pad, UINT32_MAX)),
                static_cast<uint32_t>(std::min<uint64_t>(inner.height + pad, UINT32_MAX))};
    }
    if (spec.text_box) {
        return {std::max<uint32_t>(spec.text_box->width, 1),
                std::max<uint32_t>(spec.text_box->height, 1)};
    }
    if (!spec.reveal) {
        const FreeTextMeasure free = measure_free_text(engine, spec);
        return {free.width, free.height};
    }
    const TextFit fit = fit_text(engine, spec);
    const TextLayout layout = shape_text(
        engine, spec_request(spec, fit.text, fit.size_px, std::nullopt, WrapMode::WordOrGlyph));
    const double widest = layout.runs.empty() ? 0 : std::ceil(double{widest_run(layout)});
    const double lines = static_cast<double>(std::max<size_t>(layout.runs.size(), 1));
    return {saturate_to<uint32_t>(widest + 2),
            std::max<uint32_t>(1, saturate_to<uint32_t>(std::ceil(layout.line_height * lines)))};
}

PreparedText prepare_text(TextEngine& engine, const TextSpec& spec, uint32_t largest_side) {
    const uint32_t limit = std::clamp<uint32_t>(largest_side, 16, largest_text_side);
    TextMeasure full;
    bool shrink = false;
    if (!surely_fits(spec, limit)) {
        full = measure_text(engine, spec);
        shrink = !within(full, limit);
    }
    if (!shrink) {
        std::shared_ptr<const TextImage> picture = render_text(engine, spec);
        if (picture->width <= limit && picture->height <= limit) {
            return {spec, picture, picture->width, picture->height};
        }
        full = {picture->width, picture->height};
    }
    double f = std::min(static_cast<double>(limit) / std::max<uint32_t>(full.width, 1),
                        static_cast<double>(limit) / std::max<uint32_t>(full.height, 1));
    for (int attempt = 0; attempt < 8; ++attempt, f *= 0.9) {
        TextSpec scaled = scale_spec(spec, f);
        if (!within(measure_text(engine, scaled), limit)) {
            continue;
        }
        std::shared_ptr<const TextImage> picture = render_text(engine, scaled);
        if (picture->width <= limit && picture->height <= limit) {
            return {std::move(scaled), std::move(picture), full.width, full.height};
        }
    }
    return {spec, std::make_shared<const TextImage>(blank_text_image(1, 1)), full.width,
            full.height};
}

}  // namespace tandra::render
