#include "import-obs/scenes/obs_filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "import-obs/obs_json.h"

namespace tandra {
namespace {

// The settings of one filter, read by the rules every row shares: a member of the wrong type
// leaves the default.
class FilterSettings {
  public:
    explicit FilterSettings(const json::Value* settings) : settings_(settings) {}

    double number(std::string_view key, double fallback) const {
        return settings_ ? obs_json::number_member(*settings_, key).value_or(fallback) : fallback;
    }
    std::optional<double> number_if(std::string_view key) const {
        return settings_ ? obs_json::number_member(*settings_, key) : std::nullopt;
    }
    bool flag(std::string_view key, bool fallback) const {
        return settings_ ? obs_json::bool_member(*settings_, key).value_or(fallback) : fallback;
    }
    std::optional<std::string> text(std::string_view key) const {
        const std::string* found = settings_ ? obs_json::text_member(*settings_, key) : nullptr;
        return found != nullptr ? std::optional<std::string>(*found) : std::nullopt;
    }
    std::optional<int64_t> integer(std::string_view key) const {
        return settings_ ? obs_json::integer_member(*settings_, key, std::nullopt) : std::nullopt;
    }
    const json::Value* member(std::string_view key) const {
        return settings_ ? obs_json::member(*settings_, key) : nullptr;
    }
    // OBS packs red in the low byte, then green, blue and alpha; `opaque` ignores the alpha.
    Rgba color(std::string_view key, uint32_t fallback, bool opaque) const {
        const json::Value* found = member(key);
        const auto* packed = found != nullptr ? std::get_if<uint64_t>(&found->data) : nullptr;
        const uint32_t bits = packed != nullptr ? static_cast<uint32_t>(*packed) : fallback;
        const auto byte = [&](int shift) { return static_cast<float>((bits >> shift) & 0xff) / 255; };
        return Rgba{byte(0), byte(8), byte(16), opaque ? 1.0f : byte(24)};
    }

  private:
    const json::Value* settings_;
};

using Props = PropertyMap;

void put(Props& props, std::string_view key, Value value) {
    props.insert_or_assign(std::string(key), std::move(value));
}

void put_enum(Props& props, std::string_view key, std::string text) {
    put(props, key, Value(PropertyEnum{std::move(text)}));
}

double round_half_away(double value) {
    return std::round(value);
}

std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

struct Converted {
    std::string kind;
    Props props;
};

using Conversion = std::optional<Converted>;

Conversion gain(const FilterSettings& s) {
    Props p;
    put(p, "db", Value(s.number("db", 0)));
    return Converted{"tandra.filter.gain", std::move(p)};
}

Conversion scroll(const FilterSettings& s) {
    Props p;
    put(p, "speed_x", Value(std::clamp(s.number("speed_x", 0), -500.0, 500.0)));
    put(p, "speed_y", Value(std::clamp(s.number("speed_y", 0), -500.0, 500.0)));
    put(p, "cx", Value(std::clamp(round_half_away(s.number("cx", 100)), 1.0, 8192.0)));
    put(p, "cy", Value(std::clamp(round_half_away(s.number("cy", 100)), 1.0, 8192.0)));
    put(p, "limit_cx", Value(s.flag("limit_cx", false)));
    put(p, "limit_cy", Value(s.flag("limit_cy", false)));
    put(p, "loop", Value(s.flag("loop", true)));
    return Converted{"tandra.filter.scroll", std::move(p)};
}

Conversion limiter(const FilterSettings& s) {
    Props p;
    put(p, "threshold_db", Value(s.number("threshold", -6)));
    put(p, "release_ms", Value(s.number("release_time", 60)));
    return Converted{"tandra.filter.limiter", std::move(p)};
}

Conversion vintage(const FilterSettings& s) {
    const std::string type = s.text("type").value_or("sepia");
    if (type != "sepia" && type != "blackWhite") {
        return std::nullopt;
    }
    Props p;
    put(p, "amount", Value(1.0));
    put_enum(p, "effect", type == "sepia" ? "sepia" : "bw");
    return Converted{"tandra.filter.effect", std::move(p)};
}

Conversion color_correction(const FilterSettings& s) {
    Props p;
    for (std::string_view key : {"gamma", "contrast", "brightness", "saturation", "hue_shift"}) {
        put(p, key, Value(s.number(key, 0)));
    }
    put(p, "opacity", Value(s.number("opacity", 1.0)));
    put(p, "color_multiply", Value(s.color("color_multiply", 0xFFFFFF, true)));
    put(p, "color_add", Value(s.color("color_add", 0, true)));
    return Converted{"tandra.filter.color_correction", std::move(p)};
}

Conversion expander(const FilterSettings& s) {
    Props p;
    put(p, "ratio", Value(s.number("ratio", 2)));
    put(p, "threshold_db", Value(s.number("threshold", -40)));
    put(p, "attack_ms", Value(s.number("attack_time", 10)));
    put(p, "release_ms", Value(s.number("release_time", 50)));
    put(p, "makeup_db", Value(s.number("output_gain", 0)));
    put_enum(p, "detection", lower_ascii(s.text("detector").value_or("RMS")));
    return Converted{"tandra.filter.expander", std::move(p)};
}

Conversion compressor(const FilterSettings& s) {
    Props p;
    put(p, "ratio", Value(s.number("ratio", 10)));
    put(p, "threshold_db", Value(s.number("threshold", -18)));
    put(p, "attack_ms", Value(s.number("attack_time", 6)));
    put(p, "release_ms", Value(s.number("release_time", 60)));
    put(p, "makeup_db", Value(s.number("output_gain", 0)));
    put(p, "knee_db", Value(0.0));
    return Converted{"tandra.filter.compressor", std::move(p)};
}

Conversion equalizer(const FilterSettings& s) {
    Props p;
    put(p, "low_db", Value(s.number("low", 0)));
    put(p, "mid_db", Value(s.number("mid", 0)));
    put(p, "high_db", Value(s.number("high", 0)));
    return Converted{"tandra.filter.eq", std::move(p)};
}

Conversion noise_gate(const FilterSettings& s) {
    Props p;
    put(p, "open_db", Value(s.number("open_threshold", -26)));
    put(p, "close_db", Value(s.number("close_threshold", -32)));
    put(p, "attack_ms", Value(s.number("attack_time", 25)));
    put(p, "hold_ms", Value(s.number("hold_time", 200)));
    put(p, "release_ms", Value(s.number("release_time", 150)));
    return Converted{"tandra.filter.noise_gate", std::move(p)};
}

Conversion noise_suppress(const FilterSettings& s) {
    if (s.text("method").value_or("rnnoise") != "rnnoise") {
        return std::nullopt;
    }
    return Converted{"tandra.filter.noise_suppress", {}};
}

Conversion stroke(const FilterSettings& s) {
    std::string mode = "outer";
    if (const json::Value* position = s.member("stroke_position")) {
        const auto* u = std::get_if<uint64_t>(&position->data);
        if (u != nullptr) {
            if (*u != 1 && *u != 2) {
                return std::nullopt;
            }
            mode = *u == 1 ? "outer" : "inner";
        } else if (std::holds_alternative<int64_t>(position->data)) {
            return std::nullopt;
        }
    }
    if (const std::optional<int64_t> fill = s.integer("stroke_fill_type"); fill && *fill != 1) {
        return std::nullopt;
    }
    // An unsigned fill type past the signed range is an integer other than 1 too.
    if (const json::Value* fill = s.member("stroke_fill_type");
        fill != nullptr && std::holds_alternative<uint64_t>(fill->data) && !s.integer("stroke_fill_type")) {
        return std::nullopt;
    }
    Props p;
    put(p, "width", Value(std::clamp(s.number("stroke_size", 4), 0.0, 96.0)));
    put(p, "opacity", Value(1.0));
    put(p, "softness", Value(0.0));
    put_enum(p, "mode", mode);
    put(p, "color", Value(s.color("stroke_fill_color", 0xFFFFFFFF, false)));
    return Converted{"tandra.filter.outline", std::move(p)};
}

Conversion chroma_key(const FilterSettings& s) {
    std::string key = s.text("key_color_type").value_or("green");
    if (key != "blue" && key != "magenta" && key != "custom") {
        key = "green";
    }
    Props p;
    put_enum(p, "key", key);
    put(p, "similarity", Value(s.number("similarity", 400) / 1000));
    put(p, "smoothness", Value(s.number("smoothness", 80) / 1000));
    put(p, "spill", Value(s.number("spill", 100) / 1000));
    put(p, "opacity", Value(s.number("opacity", 1.0)));
    put(p, "contrast", Value(s.number("contrast", 0)));
    put(p, "brightness", Value(s.number("brightness", 0)));
    put(p, "gamma", Value(s.number("gamma", 0)));
    if (key == "custom") {
        put(p, "key_color", Value(s.color("key_color", 0x00FF00, true)));
    }
    return Converted{"tandra.filter.chroma_key", std::move(p)};
}

Conversion background_removal(const FilterSettings& s) {
    Props p;
    put(p, "threshold", Value(std::clamp(s.number("threshold", 1.0), 0.0, 1.0)));
    put(p, "softness", Value(0.1));
    put(p, "interval", Value(std::clamp(s.number("processing_interval", 1), 1.0, 30.0)));
    const std::optional<int64_t> mode = s.integer("mode");
    put_enum(p, "edge", mode && (*mode == 1 || *mode == 3) ? "fast" : "detailed");
    put_enum(p, "background", "transparent");
    return Converted{"tandra.filter.bg_removal", std::move(p)};
}

// The six shader files this studio reproduces, known by the word their file name begins with.
Conversion shader(const FilterSettings& s, const json::Value* settings) {
    const std::optional<std::string> path = s.text("shader_file_name");
    if (!s.flag("from_file", false) || !path) {
        return std::nullopt;
    }
    const size_t slash = path->find_last_of("/\\");
    std::string word = slash == std::string::npos ? *path : path->substr(slash + 1);
    word = lower_ascii(word.substr(0, word.find('.')));
    Props p;
    if (word == "pulse") {
        put(p, "speed", Value(s.number("speed", 1)));
        put(p, "min_growth_pixels", Value(s.number("min_growth_pixels", 0)));
        put(p, "max_growth_pixels", Value(s.number("max_growth_pixels", 200)));
    } else if (word == "blink") {
        put(p, "speed", Value(s.number("speed", 0.5)));
        put(p, "lowest", Value(0.0));
    } else if (word == "border") {
        put(p, "thickness", Value(largest_border_expand(settings ? *settings : json::Value{})));
        put(p, "border_color", Value(s.color("borderColor", 0xFFFFFFFF, false)));
    } else if (word == "rgb_split") {
        put(p, "redx", Value(s.number("redx", 2)));
        put(p, "redy", Value(s.number("redy", 0)));
        put(p, "greenx", Value(s.number("greenx", 0)));
        put(p, "greeny", Value(s.number("greeny", 0)));
        put(p, "bluex", Value(s.number("bluex", -2)));
        put(p, "bluey", Value(s.number("bluey", 0)));
    } else if (word == "rounded_rect") {
        put(p, "corner_radius", Value(s.number("corner_radius", 0)));
        put(p, "border_thickness", Value(s.number("border_thickness", 0)));
        put(p, "border_color", Value(s.color("border_color", 0xFFFFFFFF, false)));
    } else if (word == "simple_gradient") {
        if (s.flag("Lens_Flair", false)) {
            return std::nullopt;
        }
        const std::optional<double> speed = s.number_if("speed_percentage");
        const std::optional<double> alpha = s.number_if("alpha_percentage");
        put(p, "speed", Value(std::clamp(speed ? *speed / 100 : 2.4, -5.0, 5.0)));
        put(p, "amount", Value(std::clamp(alpha ? *alpha / 100 : 0.9, 0.0, 1.0)));
        put(p, "multiply", Value(s.flag("Apply_To_Alpha_Layer", false)));
        put(p, "only_color", Value(s.flag("Apply_To_Specific_Color", false)));
        put(p, "target_color", Value(s.color("Color_To_Replace", 0xFFFFFF, true)));
    } else {
        return std::nullopt;
    }
    put_enum(p, "shader", word);
    return Converted{"tandra.filter.shader", std::move(p)};
}

// The sigma whose normal density first rises above 1/640 at r, stepping by 0.002.
double gaussian_linear_sigma(double r) {
    double sigma = 0.002;
    const double root = std::sqrt(2 * std::numbers::pi);
    while (std::exp(-r * r / (2 * sigma * sigma)) / (sigma * root) <= 0.0015625) {
        sigma += 0.002;
        if (sigma >= 1000) {
            break;
        }
    }
    return sigma;
}

Conversion blur(const FilterSettings& s) {
    const std::string type = s.text("Filter.Blur.Type").value_or("box");
    const std::string subtype = s.text("Filter.Blur.SubType").value_or("area");
    const double size = std::max(s.number("Filter.Blur.Size", 5), 0.0);
    const double angle = s.number("Filter.Blur.Angle", 0);
    if (s.flag("Filter.Blur.StepScale", false)) {
        return std::nullopt;
    }
    double radius = 0;
    std::string kind;
    if (type == "box" || type == "box_linear") {
        radius = std::min(size, 128.0);
        kind = "box";
    } else if (type == "gaussian") {
        radius = std::min(size, 64.0) * 2.5;
        kind = "gaussian";
    } else if (type == "gaussian_linear") {
        radius = gaussian_linear_sigma(round_half_away(std::min(size, 127.0)) + 1) * 2.5;
        kind = "gaussian";
    } else {
        return std::nullopt;
    }
    Props p;
    const auto centre = [&] {
        put(p, "center_x", Value(s.number("Filter.Blur.Center.X", 50) / 100));
        put(p, "center_y", Value(s.number("Filter.Blur.Center.Y", 50) / 100));
    };
    if (subtype == "area") {
        put(p, "radius", Value(radius));
    } else if (subtype == "zoom") {
        put_enum(p, "direction", "zoom");
        put(p, "radius", Value(radius));
        centre();
    } else if (subtype == "directional") {
        put_enum(p, "direction", "line");
        put(p, "radius", Value(radius));
        put(p, "angle", Value(angle));
    } else if (subtype == "rotational") {
        put_enum(p, "direction", "spin");
        put(p, "spin", Value(std::min(std::abs(angle) * (kind == "gaussian" ? 2.5 : 1.0), 180.0)));
        centre();
    } else {
        return std::nullopt;
    }
    if (s.flag("Filter.Blur.Mask", false)) {
        if (const std::optional<int64_t> mask = s.integer("Filter.Blur.Mask.Type"); mask && *mask != 0) {
            return std::nullopt;
        }
        if (const json::Value* mask = s.member("Filter.Blur.Mask.Type");
            mask != nullptr && std::holds_alternative<uint64_t>(mask->data) &&
            !s.integer("Filter.Blur.Mask.Type")) {
            return std::nullopt;
        }
        put(p, "region", Value(true));
        struct Edge {
            std::string_view property;
            std::string_view obs;
        };
        for (const Edge& edge : {Edge{"region_left", "Left"}, Edge{"region_top", "Top"},
                                 Edge{"region_right", "Right"}, Edge{"region_bottom", "Bottom"},
                                 Edge{"feather", "Feather"}, Edge{"feather_shift", "Feather.Shift"}}) {
            const std::string key = "Filter.Blur.Mask.Region." + std::string(edge.obs);
            put(p, edge.property, Value(s.number(key, 0) / 100));
        }
        if (s.flag("Filter.Blur.Mask.Region.Invert", false)) {
            put(p, "invert", Value(true));
        }
    }
    put_enum(p, "kind", kind);
    return Converted{"tandra.filter.blur", std::move(p)};
}

Conversion color_grade(const FilterSettings& s) {
    Props p;
    const std::string prefix = "Filter.ColorGrade.";
    struct Named {
        std::string_view studio;
        std::string_view obs;
    };
    constexpr auto channels = std::to_array<Named>(
        {{"_r", "Red"}, {"_g", "Green"}, {"_b", "Blue"}, {"", "All"}});
    for (const auto& [group, word, fallback] :
         {std::tuple{"lift", "Lift", 0.0}, std::tuple{"gamma", "Gamma", 0.0},
          std::tuple{"gain", "Gain", 100.0}, std::tuple{"offset", "Offset", 0.0}}) {
        for (const Named& channel : channels) {
            const std::string key = prefix + word + "." + std::string(channel.obs);
            put(p, std::string(group) + std::string(channel.studio),
                Value(s.number(key, fallback) / 100));
        }
    }
    for (const Named& tone :
         {Named{"shadow", "Shadow"}, Named{"midtone", "Midtone"}, Named{"highlight", "Highlight"}}) {
        for (size_t c = 0; c < 3; ++c) {
            const std::string key = prefix + "Tint." + std::string(tone.obs) + "." +
                                    std::string(channels[c].obs);
            put(p, "tint_" + std::string(tone.studio) + std::string(channels[c].studio),
                Value(s.number(key, 100) / 100));
        }
    }
    const auto truncated = [&](std::string_view key) -> std::optional<int64_t> {
        const std::optional<double> value = s.number_if(key);
        if (!value || !std::isfinite(*value) || std::abs(*value) > 1e15) {
            return std::nullopt;
        }
        return static_cast<int64_t>(std::trunc(*value));
    };
    const std::optional<int64_t> detection = truncated(prefix + "Tint.Detection");
    put_enum(p, "tint_detection",
             detection == 0 ? "hsv" : detection == 1 ? "hsl" : "luma");
    const std::optional<int64_t> mode = truncated(prefix + "Tint.Mode");
    constexpr std::array<std::string_view, 5> modes{"linear", "exp", "exp2", "log", "log10"};
    put_enum(p, "tint_mode",
             std::string(mode && *mode >= 1 && *mode <= 4 ? modes[static_cast<size_t>(*mode)]
                                                          : modes[0]));
    put(p, "tint_exponent", Value(s.number(prefix + "Tint.Exponent", 1.5)));
    put(p, "hue", Value(s.number(prefix + "Correction.Hue", 0)));
    for (const auto& [studio, obs] : {std::pair{"saturation", "Saturation"},
                                      std::pair{"lightness", "Lightness"},
                                      std::pair{"contrast", "Contrast"}}) {
        put(p, studio, Value(s.number(prefix + "Correction." + obs, 100) / 100));
    }
    return Converted{"tandra.filter.color_grade", std::move(p)};
}

// The id a filter is converted by: its versioned id when it has one.
std::string conversion_id(const json::Value& entry) {
    if (const json::Value* versioned = obs_json::member(entry, "versioned_id")) {
        const std::string* text = versioned->if_string();
        return text != nullptr ? *text : std::string();
    }
    return obs_json::text_or(entry, "id", "");
}

commands::AddFilter command_for(const Uuid& owner, const json::Value& entry, const Uuid& id,
                                std::string kind, Props props, std::string_view fallback_name) {
    commands::AddFilter command;
    command.source = owner;
    command.id = id;
    command.type_id = std::move(kind);
    command.name = obs_json::text_or(entry, "name", fallback_name);
    command.props.values = std::move(props);
    command.enabled = obs_json::bool_member(entry, "enabled").value_or(true);
    return command;
}

}  // namespace

double largest_border_expand(const json::Value& settings) {
    double largest = 0;
    for (std::string_view key : {"expand_left", "expand_right", "expand_top", "expand_bottom"}) {
        largest = std::max(largest, obs_json::number_member(settings, key).value_or(0));
    }
    return largest;
}

std::optional<commands::AddFilter> convert_obs_filter(const Uuid& owner, const json::Value& entry,
                                                      const Uuid& id) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    const std::string obs_id = conversion_id(entry);
    const json::Value* settings = obs_json::object_member(entry, "settings");
    const FilterSettings s(settings);
    Conversion converted;
    if (obs_id == "gain_filter") {
        converted = gain(s);
    } else if (obs_id == "freeze_filter") {
        converted = Converted{"tandra.filter.freeze", {}};
    } else if (obs_id == "shader_filter") {
        converted = shader(s, settings);
    } else if (obs_id == "scroll_filter") {
        converted = scroll(s);
    } else if (obs_id == "limiter_filter") {
        converted = limiter(s);
    } else if (obs_id == "vintage_filter") {
        converted = vintage(s);
    } else if (obs_id == "color_filter_v2") {
        converted = color_correction(s);
    } else if (obs_id == "expander_filter") {
        converted = expander(s);
    } else if (obs_id == "basic_eq_filter") {
        converted = equalizer(s);
    } else if (obs_id == "noise_gate_filter") {
        converted = noise_gate(s);
    } else if (obs_id == "compressor_filter") {
        converted = compressor(s);
    } else if (obs_id == "obs_stroke_filter") {
        converted = stroke(s);
    } else if (obs_id == "chroma_key_filter_v2") {
        converted = chroma_key(s);
    } else if (obs_id == "streamfx-filter-blur") {
        converted = blur(s);
    } else if (obs_id == "nv_greenscreen_filter") {
        converted = background_removal(s);
    } else if (obs_id == "noise_suppress_filter_v2") {
        converted = noise_suppress(s);
    } else if (obs_id == "streamfx-filter-color-grade") {
        converted = color_grade(s);
    }
    if (!converted) {
        return std::nullopt;
    }
    return command_for(owner, entry, id, std::move(converted->kind), std::move(converted->props),
                       "Filter");
}

commands::AddFilter convert_crop_filter(const Uuid& owner, const json::Value& entry,
                                        const Uuid& id) {
    const json::Value* settings = obs_json::object_member(entry, "settings");
    const FilterSettings s(settings);
    const auto whole = [&](std::string_view key) -> int64_t {
        const json::Value* found = s.member(key);
        if (found == nullptr) {
            return 0;
        }
        if (const auto* i = std::get_if<int64_t>(&found->data)) {
            return *i;
        }
        if (const auto* u = std::get_if<uint64_t>(&found->data)) {
            return static_cast<int64_t>(std::min<uint64_t>(*u, INT64_MAX));
        }
        return 0;
    };
    Props p;
    put(p, "left", Value(whole("left")));
    put(p, "top", Value(whole("top")));
    if (s.flag("relative", true)) {
        put(p, "right", Value(whole("right")));
        put(p, "bottom", Value(whole("bottom")));
    } else {
        put(p, "width", Value(whole("cx")));
        put(p, "height", Value(whole("cy")));
        put(p, "absolute", Value(true));
    }
    return command_for(owner, entry, id, "tandra.filter.crop", std::move(p), "Crop");
}

std::optional<commands::AddFilter> convert_mask_filter(
    const Uuid& owner, const json::Value& entry, const Uuid& id,
    const std::function<std::optional<std::string>(std::string_view)>& locate_file,
    std::string_view owner_name, ImportReport& report) {
    const json::Value* settings = obs_json::object_member(entry, "settings");
    const FilterSettings s(settings);
    const std::string type = s.text("type").value_or("mask_color_filter.effect");
    struct Row {
        std::string_view obs;
        std::string_view kind;
    };
    static constexpr auto rows = std::to_array<Row>({
        {"mask_color_filter.effect", "color"},
        {"mask_alpha_filter.effect", "alpha"},
        {"blend_mul_filter.effect", "multiply"},
        {"blend_add_filter.effect", "add"},
        {"blend_sub_filter.effect", "subtract"},
    });
    const auto row = std::ranges::find(rows, std::string_view(type), &Row::obs);
    if (row == rows.end()) {
        return std::nullopt;
    }
    const std::string written = s.text("image_path").value_or("");
    std::optional<std::string> found = locate_file ? locate_file(written) : std::nullopt;
    if (!found && !written.empty()) {
        report.missing_files.emplace_back(std::string(owner_name) + " (mask)", written);
    }
    double opacity = 1.0;
    if (const std::optional<double> read = s.number_if("opacity")) {
        const bool fraction = obs_json::text_or(entry, "versioned_id", "") == "mask_filter_v2";
        opacity = fraction ? *read : *read / 100;
    }
    Props p;
    put(p, "file", Value(PropertyPath{found.value_or(written)}));
    put_enum(p, "kind", std::string(row->kind));
    put(p, "opacity", Value(std::clamp(opacity, 0.0, 1.0)));
    put(p, "color", Value(s.color("color", 0xFFFFFF, true)));
    if (s.flag("stretch", false)) {
        put(p, "stretch", Value(true));
    }
    return command_for(owner, entry, id, "tandra.filter.mask", std::move(p), "Image mask");
}

bool crop_is_first_geometry_change(const json::Value& filters, size_t position) {
    return !first_size_change_before(filters, position).has_value();
}

std::optional<size_t> first_size_change_before(const json::Value& filters, size_t position) {
    static constexpr auto keep_size = std::to_array<std::string_view>(
        {"crop_filter", "color_filter", "freeze_filter", "color_key_filter", "chroma_key_filter",
         "move_value_filter", "move_source_filter", "move_audio_value_filter"});
    const json::Array* entries = filters.if_array();
    if (entries == nullptr) {
        return std::nullopt;
    }
    for (size_t i = 0; i < position && i < entries->size(); ++i) {
        const std::string* id = obs_json::text_member((*entries)[i], "id");
        if (id == nullptr || std::ranges::find(keep_size, std::string_view(*id)) == keep_size.end()) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> inert_filter_reason(const json::Value& entry) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    const std::string id = obs_json::text_or(entry, "id", "");
    if (id == "hdr_tonemap_filter") {
        return "OBS's HDR tone mapping changes only HDR pictures, and every picture Studio takes "
               "in is SDR, so it would never run";
    }
    if (id == "move_value_filter" || id == "move_audio_value_filter") {
        const json::Value* settings = obs_json::object_member(entry, "settings");
        const std::string* setting =
            settings != nullptr ? obs_json::text_member(*settings, "setting_name") : nullptr;
        const bool picked = setting != nullptr && !setting->empty();
        const bool by_type = settings != nullptr &&
                             obs_json::integer_member(*settings, "move_value_type", std::nullopt) == 1;
        if (settings == nullptr || (!picked && !by_type)) {
            return "a Move Value with no setting picked changes nothing";
        }
    }
    return std::nullopt;
}

}  // namespace tandra
