#include "import-meld/visual_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "import-meld/meld_values.h"

namespace tandra::meld {
namespace {

struct DisplayName {
    std::string_view type;
    std::string_view name;
};
constexpr auto display_names = std::to_array<DisplayName>({
    {"HSV", "Hue/Saturation"},
    {"Invert", "Invert Colors"},
    {"CCToner", "CC Toner"},
    {"ChromaKey", "Chroma Key"},
    {"CornerPin", "Corner Pin"},
    {"DropShadow", "Drop Shadow"},
    {"GlowStyles", "Glow Styles"},
    {"GaussianBlur", "Gaussian Blur"},
    {"FractalNoise", "Fractal Noise"},
    {"BlackAndWhite", "Black and White"},
    {"ShiftChannels", "Shift Channels"},
    {"DirectionalBlur", "Directional Blur"},
    {"BrightnessContrast", "Brightness & Contrast"},
});

// The settings of one conversion as they are filled, with its notes.
struct Filling {
    const json::Value& entry;
    PropertyBag props;
    std::vector<std::string> notes;

    double number(std::string_view key, double fallback) const {
        return finite_number(entry, key).value_or(fallback);
    }
    bool nonzero(std::string_view key) const {
        const std::optional<double> value = finite_number(entry, key);
        return value && *value != 0;
    }
    void set(std::string_view key, Value value) {
        props.values.insert_or_assign(std::string(key), std::move(value));
    }
    void set_float(std::string_view key, double value) { set(key, Value(value)); }
    void set_enum(std::string_view key, std::string_view text) {
        set(key, Value(PropertyEnum{std::string(text)}));
    }
    bool is_true(std::string_view key) const { return flag(entry, key) == true; }
};

Rgba opaque_color(const json::Value& entry, std::string_view key, Rgba fallback) {
    if (const std::string* text = text_member(entry, key)) {
        if (std::optional<Rgba> color = parse_meld_color(*text)) {
            return Rgba{color->r, color->g, color->b, 1.0f};
        }
    }
    return fallback;
}

double wrap_degrees(double angle) {
    double rest = std::fmod(angle, 360.0);
    if (rest < 0) {
        rest += 360.0;
    }
    return rest;
}

bool near(float a, float b) {
    return std::abs(a - b) < 0.01f;
}

void color_correction_hsv(Filling& f) {
    f.set_float("hue_shift", std::clamp(f.number("hueAdjust", 0), -180.0, 180.0));
    f.set_float("saturation", std::clamp(f.number("satAdjust", 0), -1.0, 5.0));
    f.set_float("brightness", std::clamp(f.number("valAdjust", 0), -1.0, 1.0));
    bool per_color = false;
    for (std::string_view letter : {"R", "Y", "G", "C", "B", "M"}) {
        for (std::string_view base : {"hueAdjust", "satAdjust", "valAdjust"}) {
            per_color = per_color || f.nonzero(std::string(base) + std::string(letter));
        }
    }
    if (per_color) {
        f.notes.emplace_back(
            "its per-color (reds, yellows, greens\u2026) adjustments aren't in Studio; only the "
            "master hue, saturation and lightness came over");
    }
    if (f.is_true("colorize")) {
        f.notes.emplace_back("Colorize isn't in Studio");
    }
}

void brightness_contrast(Filling& f) {
    f.set_float("brightness", std::clamp(f.number("brightness", 0), -1.0, 1.0));
    f.set_float("contrast", std::clamp(f.number("contrast", 0), -4.0, 4.0));
    if (f.nonzero("brightness") || f.nonzero("contrast")) {
        f.notes.emplace_back("Meld's brightness and contrast are on their own scale; check the look");
    }
}

void black_and_white(Filling& f) {
    f.set_enum("effect", "bw");
    f.set_float("amount", 1);
    for (std::string_view key : {"red", "yellow", "green", "cyan", "blue", "magenta"}) {
        const std::optional<double> value = finite_number(f.entry, key);
        if (value && *value != 50) {
            f.notes.emplace_back("its per-color mix isn't in Studio's black and white");
            break;
        }
    }
}

void gaussian_blur(Filling& f) {
    f.set_enum("kind", "gaussian");
    f.set_float("radius", std::clamp(f.number("blurriness", 20), 0.0, 400.0));
    const std::optional<int64_t> dimensions = whole_number(f.entry, "dimensions");
    if (dimensions == 2 || dimensions == 3) {
        f.set_enum("direction", "line");
        f.set_float("angle", dimensions == 2 ? 0 : 90);
    } else {
        f.set_enum("direction", "all");
    }
    const std::optional<int64_t> repeat = whole_number(f.entry, "repeatEdge");
    const bool extend = f.is_true("repeatEdge") || (repeat && *repeat != 0);
    f.set_enum("edges", extend ? "extend" : "fade");
    if (f.is_true("showOriginalOnTop")) {
        f.notes.emplace_back("\"show original on top\" isn't in Studio");
    }
}

void directional_blur(Filling& f) {
    f.set_enum("kind", "gaussian");
    f.set_enum("direction", "line");
    double angle = 90;
    if (const std::optional<double> direction = finite_number(f.entry, "direction")) {
        angle = wrap_degrees(*direction + 90 + 180) - 180;
    }
    f.set_float("angle", angle);
    f.set_float("radius", std::clamp(f.number("blurLength", 50), 0.0, 400.0));
}

void glow(Filling& f) {
    f.set_float("size", std::clamp(f.number("size", 50), 0.0, 200.0));
    f.set_float("strength", std::clamp(f.number("opacity", 1), 0.0, 1.0));
    f.set("color", Value(opaque_color(f.entry, "color", Rgba{1, 1, 1, 1})));
    f.notes.emplace_back("its choke and edge style aren't in Studio's glow");
}

void drop_shadow(Filling& f) {
    double angle = 45;
    if (const std::optional<double> meld = finite_number(f.entry, "angle")) {
        angle = *meld - 90;
    }
    f.set_float("angle", std::min(wrap_degrees(angle), 359.0));
    f.set_float("distance", std::clamp(f.number("distance", 5), 0.0, 400.0));
    f.set_float("softness", std::clamp(f.number("size", 0), 0.0, 200.0));
    double opacity = f.number("opacity", 50);
    if (opacity > 1) {
        opacity /= 100;
    }
    f.set_float("opacity", std::clamp(opacity, 0.0, 1.0));
    f.set("color", Value(opaque_color(f.entry, "color", Rgba{0, 0, 0, 1})));
    f.notes.emplace_back("its size became the shadow's softness");
}

void chroma_key(Filling& f) {
    const Rgba key = opaque_color(f.entry, "keyColor", Rgba{0, 1, 0, 1});
    if (near(key.r, 0) && near(key.g, 1) && near(key.b, 0)) {
        f.set_enum("key", "green");
    } else if (near(key.r, 0) && near(key.g, 0) && near(key.b, 1)) {
        f.set_enum("key", "blue");
    } else if (near(key.r, 1) && near(key.g, 0) && near(key.b, 1)) {
        f.set_enum("key", "magenta");
    } else {
        f.set_enum("key", "custom");
        f.set("key_color", Value(key));
    }
    f.set_float("similarity", std::clamp(f.number("threshold", 0.3), 0.001, 1.0));
    f.set_float("smoothness", std::clamp(f.number("edgeBlend", 0.05), 0.001, 1.0));
    f.set_float("spill", 0.1);
    f.set_float("opacity", 1);
    f.notes.emplace_back(
        "Meld's threshold and edge blend became Studio's tolerance and edge softness; check the "
        "edge");
    if (f.nonzero("feather") || f.nonzero("tolerance")) {
        f.notes.emplace_back("its feather and tolerance aren't in Studio's key");
    }
}

}  // namespace

std::string meld_effect_display_name(std::string_view type) {
    for (const DisplayName& row : display_names) {
        if (row.type == type) {
            return std::string(row.name);
        }
    }
    return std::string(type);
}

VisualEffectResult meld_visual_effect_to_filter(const json::Value& entry) {
    const std::string* type = text_member(entry, "type");
    if (type == nullptr || type->empty()) {
        return NoMatch{"an effect with no type"};
    }
    Filling f{entry, {}, {}};
    std::string kind;
    if (*type == "HSV") {
        kind = "tandra.filter.color_correction";
        color_correction_hsv(f);
    } else if (*type == "BrightnessContrast") {
        kind = "tandra.filter.color_correction";
        brightness_contrast(f);
    } else if (*type == "Invert") {
        const std::optional<int64_t> channel = whole_number(entry, "channel");
        if (channel && *channel != 0) {
            return NoMatch{"inverts one channel only, which Studio's Invert doesn't"};
        }
        kind = "tandra.filter.effect";
        f.set_enum("effect", "invert");
        f.set_float("amount", 1);
    } else if (*type == "BlackAndWhite") {
        kind = "tandra.filter.effect";
        black_and_white(f);
    } else if (*type == "GaussianBlur") {
        kind = "tandra.filter.blur";
        gaussian_blur(f);
    } else if (*type == "DirectionalBlur") {
        kind = "tandra.filter.blur";
        directional_blur(f);
    } else if (*type == "GlowStyles") {
        kind = "tandra.filter.glow";
        glow(f);
    } else if (*type == "DropShadow") {
        kind = "tandra.filter.shadow";
        drop_shadow(f);
    } else if (*type == "ChromaKey") {
        kind = "tandra.filter.chroma_key";
        chroma_key(f);
    } else if (*type == "LUT") {
        const std::string* file = text_member(entry, "filePath");
        if (file != nullptr && !file->empty()) {
            return NoMatch{"Studio has no LUT effect yet (it used " + *file + ")"};
        }
        return NoMatch{"Studio has no LUT effect yet"};
    } else {
        return NoMatch{"Studio has no effect like it yet"};
    }
    ConvertedEffect converted;
    converted.display_name = meld_effect_display_name(*type);
    if (!f.notes.empty()) {
        converted.notes = join(f.notes, "; ");
    }
    converted.kind = std::move(kind);
    converted.props = std::move(f.props);
    return converted;
}

}  // namespace tandra::meld
