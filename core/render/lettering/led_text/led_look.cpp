#include "render/lettering/led_text/led_look.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "render/lettering/text_engine/text_images.h"

namespace tandra::render {
namespace {

float decoded(float channel) {
    const float x = std::clamp(channel, 0.0f, 1.0f);
    return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
}

float lamp_count(double side, double pitch) {
    const double count = std::ceil(side / pitch);
    return static_cast<float>(std::clamp(count, 1.0, 4294967295.0));
}

struct PitchEngine {
    std::mutex lock;  // "auto pitch engine": one measurement at a time
    std::optional<TextEngine> engine;
};

PitchEngine& pitch_engine() {
    static PitchEngine slot;
    return slot;
}

AutoPitchCache& pitch_cache() {
    static AutoPitchCache cache([](const AutoPitchKey& key) {
        PitchEngine& slot = pitch_engine();
        std::lock_guard guard(slot.lock);
        if (!slot.engine) {
            slot.engine.emplace(new_text_engine({}));
        }
        return measure_glyph_metrics(*slot.engine, key);
    });
    return cache;
}

}  // namespace

GlyphMetrics measure_glyph_metrics(TextEngine& engine, const AutoPitchKey& key) {
    TextSpec spec;
    spec.family = key.family;
    spec.weight = key.weight;
    spec.size_tenths = key.size_tenths;
    spec.gdi_sizing = key.gdi_sizing;
    spec.text = "seaox";
    const TextImage seaox = rasterize_text(engine, spec);
    spec.text = "x";
    const TextImage x = rasterize_text(engine, spec);
    return glyph_metrics_of({seaox.pixels, seaox.width, seaox.height},
                            {x.pixels, x.width, x.height});
}

float auto_pitch(const AutoPitchKey& key) {
    return pitch_cache().pitch(key);
}

float led_lamp_pitch(const LedSettings& look, const AutoPitchKey& font, double reference_height,
                     const AutoPitch& automatic) {
    if (look.lettering != LedLettering::smooth) {
        const double rows = look.lettering == LedLettering::sign_5x7 ? 7 : 9;
        return static_cast<float>(
            std::clamp(std::round(font.size_tenths / 10.0 * 0.7 / rows), 2.0, 256.0));
    }
    if (!look.spacing) {
        return automatic ? automatic(font) : pitch_from_metrics({}, font.size_tenths);
    }
    const double pitch = *look.spacing * reference_height;
    return std::isfinite(pitch) ? static_cast<float>(std::clamp(pitch, 2.0, 256.0)) : 2.0f;
}

LedText led_pass_params(const LedSettings& look, uint32_t width, uint32_t height, float pitch,
                        Rgba& lamp, std::optional<std::array<uint8_t, 4>> background,
                        bool own_colours) {
    float colour_mode = own_colours ? 0.0f : 1.0f;
    if (look.color) {
        lamp = *look.color;
        colour_mode = 1.0f;
    }
    const double g = std::max<double>(pitch, 2.0);
    LedText block;
    block.grid = {static_cast<float>(width), static_cast<float>(height), lamp_count(width, g),
                  lamp_count(height, g)};
    block.look = {static_cast<float>(g), static_cast<float>(look.dot * g / 2),
                  static_cast<float>(look.ghost), static_cast<float>(look.glow)};
    const double taps = std::clamp(std::ceil(look.glow_size * 1.5), 0.0, 4294967295.0);
    block.glow = {static_cast<float>(std::max(g * look.glow_size * 0.5, 0.5)),
                  static_cast<float>(std::clamp(taps, 1.0, 12.0)), colour_mode, 0.0f};
    block.color = {decoded(lamp.r), decoded(lamp.g), decoded(lamp.b),
                   std::clamp(lamp.a, 0.0f, 1.0f)};
    if (background) {
        auto channel = [&](size_t i) { return std::min((*background)[i] / 255.0f, 1.0f); };
        block.background = {decoded(channel(0)), decoded(channel(1)), decoded(channel(2)),
                            channel(3)};
    }
    return block;
}

}  // namespace tandra::render
