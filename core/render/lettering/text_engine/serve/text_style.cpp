#include "render/lettering/text_engine/serve/text_style.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/records/values/property_bag.h"
#include "model/sources/node_settings.h"
#include "model/sources/timer.h"
#include "model/text_tokens/text_tokens.h"
#include "render/generated/fills/fill_pictures.h"
#include "render/lettering/led_text/led_look.h"
#include "render/lettering/text/text_effects.h"
#include "render/lettering/text/vars/text_vars.h"
#include "render/lettering/text_engine/serve/text_job_pictures.h"

namespace tandra::render {
namespace {

std::optional<double> float_setting(const Source& source, std::string_view name) {
    const double* value = property_if<ValueKind::float_>(source.props, name);
    if (value == nullptr || !std::isfinite(*value))
        return std::nullopt;
    return *value;
}

// Rounded half away from zero and held to the unsigned 32-bit range, never below `least`.
uint32_t whole_u32(double value, uint32_t least) {
    const double rounded = std::isfinite(value) ? std::round(value) : 0.0;
    return static_cast<uint32_t>(std::clamp(rounded, double(least), 4294967295.0));
}

uint8_t choice(const Source& source, std::string_view name, std::string_view one,
               std::string_view two) {
    const std::optional<std::string_view> text = text_property(source.props, name);
    if (text == one)
        return 1;
    if (text == two)
        return 2;
    return 0;
}

uint16_t line_limit(const Source& source) {
    if (const double* f = property_if<ValueKind::float_>(source.props, "max_lines")) {
        if (!std::isfinite(*f))
            return *f > 0 ? 999 : 0;
        return static_cast<uint16_t>(std::clamp(*f, 0.0, 999.0));
    }
    if (const int64_t* i = property_if<ValueKind::int_>(source.props, "max_lines")) {
        return *i < 1 ? 0 : static_cast<uint16_t>(std::min<int64_t>(*i, 999));
    }
    return 0;
}

// The margin an LED look's glow needs around the lamps, in pixels: a whole number of lamp cells
// for a dot lettering, else the glow's reach at the font's lamp pitch.
uint16_t led_glow_pad(const LedSettings& look, const TextSpec& spec, double h) {
    const AutoPitchKey font{spec.family, spec.weight, spec.size_tenths, spec.gdi_sizing};
    const double pitch = led_lamp_pitch(look, font, h);
    if (!(look.glow > 0)) {
        return 0;
    }
    double pad = 0;
    if (look.lettering != LedLettering::smooth) {
        const double cell = std::max(pitch, 1.0);
        const double bound = 255 - std::fmod(255.0, cell);
        pad = std::ceil(look.glow_size + 0.5) * pitch;
        pad = std::isnan(pad) ? bound : std::min(pad, bound);
    } else {
        pad = std::min(std::ceil((look.glow_size + 0.5) * pitch), 255.0);
    }
    return static_cast<uint16_t>(std::clamp(std::isnan(pad) ? 0.0 : pad, 0.0, 65535.0));
}

}  // namespace

std::string source_display_text(const Source& source, int64_t now_ms) {
    std::string text;
    if (source.type_id == "tandra.timer") {
        text = timer_text_at(source.props, now_ms);
    } else if (const auto* value = property_if<ValueKind::text>(source.props, "text")) {
        text = value->text;
    }
    // The frame's pinned token values, so every text of a frame shows the same ones.
    return expand_text_tokens_now(text);
}

TextSpec text_style_for_source(const Source& source, double h, int64_t now_ms) {
    TextSpec spec;
    const double size = float_setting(source, "size").value_or(0.06);
    spec.text = source_display_text(source, now_ms);
    if (const auto* box = property_if<ValueKind::vec2>(source.props, "text_box");
        box && box->first > 0 && box->second > 0) {
        TextBox fitting;
        fitting.width = whole_u32(box->first * h, 1);
        fitting.height = whole_u32(box->second * h, 1);
        fitting.fit = property_if<ValueKind::bool_>(source.props, "fit")
                          ? *property_if<ValueKind::bool_>(source.props, "fit")
                          : true;
        const double least = float_setting(source, "min_size").value_or(0.35 * size);
        fitting.min_tenths = whole_u32(least * h * 10, 10);
        fitting.max_lines = line_limit(source);
        fitting.valign = choice(source, "valign", "middle", "bottom");
        spec.text_box = fitting;
    }
    const auto* family = property_if<ValueKind::text>(source.props, "font_family");
    spec.family = family && !family->text.empty() ? family->text : "Inter";
    spec.weight = static_cast<uint16_t>(
        std::clamp(float_setting(source, "weight").value_or(600), 100.0, 900.0));
    spec.align = choice(source, "align", "center", "right");
    spec.size_tenths = whole_u32(size * h * 10, 10);
    // An outline needs room around the letters.
    if (const auto outline = chat_overlay::text_outline(source.props, h)) {
        spec.pad = static_cast<uint16_t>(std::clamp(std::ceil(outline->width), 0.0f, 255.0f));
    }
    const bool* gdi = property_if<ValueKind::bool_>(source.props, "gdi_sizing");
    spec.gdi_sizing = gdi != nullptr && *gdi;
    // An LED look's glow takes the place of the outline's margin.
    if (const std::optional<LedSettings> led = led_settings(source.props)) {
        spec.led_lettering = static_cast<uint8_t>(led->lettering);
        spec.pad = led_glow_pad(*led, spec, h);
    }
    return spec;
}

TextJob text_job_for_source(const Source& source, uint32_t reference_height, int64_t now_ms) {
    const TextSpec spec = text_style_for_source(source, reference_height, now_ms);
    TextJob job;
    job.text = spec.text;
    job.layout_key = text_layout_key(spec);
    job.reference_height = reference_height;
    job.effects_key = text_effects_key(source.props, reference_height);
    return job;
}

namespace {

PackedColour packed(const Rgba8& c) {
    return PackedColour{c[0]} | PackedColour{c[1]} << 8 | PackedColour{c[2]} << 16 |
           PackedColour{c[3]} << 24;
}

uint8_t unit_byte(float v) {
    return static_cast<uint8_t>(
        std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255));
}

}  // namespace

void paint_text_effects(const Source& source, const TextJob& job, TextBitmap& bitmap) {
    const std::optional<TextEffects> effects = text_effects(source.props, job.reference_height);
    const size_t count = size_t{bitmap.width} * bitmap.height;
    if (!effects || !bitmap.pixels || bitmap.pixels->size() < count * 4)
        return;
    const std::vector<uint8_t>& letters = *bitmap.pixels;
    std::vector<uint8_t> painted;
    if (effects->fill) {
        painted = render_fill(*effects->fill, bitmap.width, bitmap.height,
                              std::span<const uint8_t>(letters));
    } else {
        painted.assign(count * 4, 0);
        const Rgba& c = effects->color;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t coverage = letters[i * 4 + 3];
            if (coverage == 0)
                continue;
            painted[i * 4] = unit_byte(c.r);
            painted[i * 4 + 1] = unit_byte(c.g);
            painted[i * 4 + 2] = unit_byte(c.b);
            painted[i * 4 + 3] = static_cast<uint8_t>(
                std::lround(coverage * std::clamp(std::isnan(c.a) ? 0.0f : c.a, 0.0f, 1.0f)));
        }
    }
    if (effects->outline) {
        std::vector<uint8_t> mask(count);
        for (size_t i = 0; i < count; ++i)
            mask[i] = letters[i * 4 + 3];
        outline_behind(
            painted, mask, bitmap.width, bitmap.height,
            pack_outline_params(effects->outline->width, packed(effects->outline->color)));
    }
    if (effects->background)
        underlay_color(painted, packed(*effects->background));
    bitmap.pixels = std::make_shared<const std::vector<uint8_t>>(std::move(painted));
}

TextServices text_engine_services(TextEngineOptions options, const Clock& clock) {
    TextServices services;
    services.lay_out = [&clock](const ModelState&, const Source& source, uint32_t height) {
        return text_job_for_source(source, height, clock.unix_ms());
    };
    auto engine = std::make_shared<std::unique_ptr<TextEngine>>();
    services.rasterize = [engine, options = std::move(options)](const TextJob& job,
                                                                uint32_t largest_side) {
        if (!*engine)
            *engine = std::make_unique<TextEngine>(new_text_engine(options));
        return draw_text_job(**engine, job, largest_side);
    };
    services.paint_effects = paint_text_effects;
    services.kept_memory = [engine](std::vector<std::optional<uint64_t>>& glyphs,
                                    std::vector<uint64_t>& text_pictures) {
        if (!*engine) {
            return;
        }
        TextEngineMemory memory = text_engine_memory(**engine);
        glyphs = std::move(memory.glyph_pictures);
        text_pictures = std::move(memory.text_pictures);
    };
    return services;
}

}  // namespace tandra::render
