#include "model/clip_wall/clip_wall_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/ascii.h"

namespace tandra {

namespace {

constexpr std::array<std::string_view, 5> often_words = {"always", "often", "sometimes", "rarely",
                                                         "very_rarely"};

double number_or(const PropertyBag& bag, std::string_view key, double fallback, double lo,
                 double hi) {
    return std::clamp(number_property(bag, key).value_or(fallback), lo, hi);
}

bool flag_or(const PropertyBag& bag, std::string_view key, bool fallback) {
    return switch_property(bag, key).value_or(fallback);
}

Rgba color_or(const PropertyBag& bag, std::string_view key, Rgba fallback) {
    return color_property(bag, key).value_or(fallback);
}

std::string_view word_of(const PropertyBag& bag, std::string_view key) {
    return text_property(bag, key).value_or(std::string_view{});
}

uint64_t read_seed(const PropertyBag& bag) {
    const std::optional<double> v = number_property(bag, "seed");
    if (!v) {
        return 1;
    }
    if (*v <= 0.0) {
        return 0;
    }
    // 2^64 is the first double past the range.
    if (*v >= 0x1p64) {
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(*v);
}

uint32_t read_count(const PropertyBag& bag, std::string_view key, uint32_t fallback) {
    const double v = number_or(bag, key, fallback, 1.0, 24.0);
    return static_cast<uint32_t>(std::round(v));
}

double read_direction(const PropertyBag& bag) {
    const double limited = number_or(bag, "drift_dir", 180.0, -3600.0, 3600.0);
    double wrapped = std::fmod(limited, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    // A tiny negative remainder plus 360 rounds to 360 itself, which the range leaves out.
    return wrapped >= 360.0 ? 0.0 : wrapped;
}

double read_reshuffle(const PropertyBag& bag) {
    const double v = number_property(bag, "reshuffle_s").value_or(0.0);
    return v > 0.0 ? std::clamp(v, 2.0, 3600.0) : 0.0;
}

std::string read_folder(const PropertyBag& bag) {
    const Value* v = find_property(bag, "folder");
    if (v == nullptr) {
        return {};
    }
    if (const auto* text = value_if<ValueKind::text>(*v)) {
        return text->text;
    }
    if (const auto* path = value_if<ValueKind::path>(*v)) {
        return path->text;
    }
    return {};
}

std::optional<std::pair<double, double>> read_size(const PropertyBag& bag) {
    const auto* size = property_if<ValueKind::vec2>(bag, "size");
    // Finite too: an endless frame would make the grid's column counts meaningless.
    if (size == nullptr || !(size->first > 0.0) || !(size->second > 0.0) ||
        !std::isfinite(size->first) || !std::isfinite(size->second)) {
        return std::nullopt;
    }
    return *size;
}

OftenMap read_often_map(const PropertyBag& bag, std::string_view key, bool folder_map) {
    OftenMap out;
    const auto* stored = property_if<ValueKind::opaque>(bag, key);
    if (stored == nullptr) {
        return out;
    }
    const json::Object* members = stored->value.if_object();
    if (members == nullptr) {
        return out;
    }
    // Members come in byte order of their names, so of two names that normalise alike the one
    // that sorts last is met last and wins.
    for (const auto& [name, value] : *members) {
        if (auto entry = read_frequency_entry(name, value, folder_map)) {
            out.insert_or_assign(std::move(entry->first), entry->second);
        }
    }
    return out;
}

Bezel read_bezel(const PropertyBag& bag) {
    const std::string_view word = word_of(bag, "bezel");
    if (word == "none") {
        return NoBezel{};
    }
    if (word == "look") {
        if (const auto* stored = property_if<ValueKind::opaque>(bag, "tile_look")) {
            if (auto look = json::read_value<Look>(stored->value)) {
                return std::move(*look);
            }
        }
    }
    return ThinBezel{};
}

ClipOrder read_order(const PropertyBag& bag) {
    const std::string_view word = word_of(bag, "order");
    if (word == "date") {
        return ClipOrder::date;
    }
    if (word == "shuffle") {
        return ClipOrder::shuffle;
    }
    return ClipOrder::name;
}

double clamp_edge(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 0.45) : 0.0;
}

}  // namespace

std::optional<Often> parse_often(std::string_view word) {
    for (size_t i = 0; i < often_words.size(); ++i) {
        if (often_words[i] == word) {
            return static_cast<Often>(i);
        }
    }
    return std::nullopt;
}

std::string normalise_often_path(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t first = path.find_first_not_of('/');
    if (first == std::string::npos) {
        return {};
    }
    const size_t last = path.find_last_not_of('/');
    return path.substr(first, last - first + 1);
}

std::optional<std::pair<std::string, Often>> read_frequency_entry(std::string_view name,
                                                                  const json::Value& value,
                                                                  bool folder_map) {
    const std::string* word = value.if_string();
    if (word == nullptr) {
        return std::nullopt;
    }
    const std::optional<Often> often = parse_often(*word);
    if (!often || (*often == Often::always && !folder_map)) {
        return std::nullopt;
    }
    std::string path = normalise_often_path(name);
    if (path.empty()) {
        return std::nullopt;
    }
    return std::pair{std::move(path), *often};
}

bool is_single_folder_name(std::string_view text) {
    return text.find('/') == std::string_view::npos && text != "." && text != "..";
}

ClipWallSettings clip_wall_settings(const PropertyBag& bag) {
    ClipWallSettings s;
    s.size = read_size(bag);
    s.state = read_wall_state(bag);
    s.bezel = read_bezel(bag);
    s.folder = read_folder(bag);
    s.seed = read_seed(bag);
    s.tile_aspect = number_or(bag, "tile_aspect", s.tile_aspect, 0.25, 4.0);
    s.gap = number_or(bag, "gap", s.gap, 0.0, 400.0);
    s.radius = number_or(bag, "radius", s.radius, 0.0, 400.0);
    s.bezel_width = number_or(bag, "bezel_width", s.bezel_width, 0.0, 100.0);
    s.bezel_color = color_or(bag, "bezel_color", s.bezel_color);
    s.tile_dim = number_or(bag, "tile_dim", s.tile_dim, 0.0, 1.0);
    s.wall_dim = number_or(bag, "wall_dim", s.wall_dim, 0.0, 1.0);
    s.vignette = number_or(bag, "vignette", s.vignette, 0.0, 1.0);
    s.background = color_or(bag, "background", s.background);
    s.drift_dir = read_direction(bag);
    s.drift_speed = number_or(bag, "drift_speed", s.drift_speed, 0.0, 2000.0);
    s.push_in = number_or(bag, "push_in", s.push_in, 0.0, 1.0);
    s.push_period_s = number_or(bag, "push_period_s", s.push_period_s, 2.0, 3600.0);
    s.highlight_color = color_or(bag, "highlight_color", s.highlight_color);
    s.highlight_strength = number_or(bag, "highlight_strength", s.highlight_strength, 0.0, 1.0);
    s.others_dim = number_or(bag, "others_dim", s.others_dim, 0.0, 1.0);
    s.focus_ms = number_or(bag, "focus_ms", s.focus_ms, 0.0, 20000.0);
    s.stagger = number_or(bag, "stagger", s.stagger, 0.0, 0.5);
    s.speed = number_or(bag, "speed", s.speed, 0.25, 2.0);
    s.reshuffle_s = read_reshuffle(bag);
    s.big_share = number_or(bag, "big_share", s.big_share, 0.0, 1.0);
    s.crop_left = number_or(bag, "crop_left", 0.0, 0.0, 0.45);
    s.crop_top = number_or(bag, "crop_top", 0.0, 0.0, 0.45);
    s.crop_right = number_or(bag, "crop_right", 0.0, 0.0, 0.45);
    s.crop_bottom = number_or(bag, "crop_bottom", 0.0, 0.0, 0.45);
    s.clip_often = read_often_map(bag, "clip_often", false);
    s.folder_often = read_often_map(bag, "folder_often", true);
    s.rare_gap_s = number_or(bag, "rare_gap_s", s.rare_gap_s, 0.0, 3600.0);
    s.rows = read_count(bag, "rows", s.rows);
    s.cols = read_count(bag, "cols", s.cols);
    s.tiling = word_of(bag, "tiling") == "grid" ? WallTiling::grid : WallTiling::auto_;
    s.proxies = flag_or(bag, "proxies", true);
    s.unswap_offscreen = flag_or(bag, "unswap_offscreen", false);
    s.random_start = flag_or(bag, "random_start", false);
    s.sound = word_of(bag, "sound") == "focused" ? WallSound::focused : WallSound::none;
    s.order = read_order(bag);
    return s;
}

std::optional<Look> tile_frame(const ClipWallSettings& settings) {
    if (const Look* look = std::get_if<Look>(&settings.bezel)) {
        return *look;
    }
    Look frame;
    frame.radius = settings.radius;
    if (std::holds_alternative<NoBezel>(settings.bezel)) {
        if (settings.radius == 0.0) {
            return std::nullopt;
        }
        return frame;
    }
    if (settings.bezel_width > 0.0) {
        Border border;
        border.width = settings.bezel_width;
        border.colors = {settings.bezel_color};
        border.align = BorderAlign::inside;
        border.core = 0.7;
        border.thickness = 3.0;
        border.period_ms = 2000;
        frame.border = std::move(border);
    }
    return frame;
}

double tile_frame_inset(const ClipWallSettings& settings) {
    const std::optional<Look> frame = tile_frame(settings);
    if (!frame || !frame->border) {
        return 0.0;
    }
    switch (frame->border->align) {
        case BorderAlign::inside:
            return frame->border->width;
        case BorderAlign::center:
            return frame->border->width / 2.0;
        case BorderAlign::outside:
            break;
    }
    return 0.0;
}

std::array<double, 4> crop_rect(const ClipWallSettings& settings) {
    return {clamp_edge(settings.crop_left), clamp_edge(settings.crop_top),
            1.0 - clamp_edge(settings.crop_right), 1.0 - clamp_edge(settings.crop_bottom)};
}

double vignette_factor(const ClipWallSettings& settings, double x, double y, double w, double h) {
    if (!(settings.vignette > 0.0)) {
        return 1.0;
    }
    const double u = 2.0 * (x / std::max(w, 1e-9) - 0.5);
    const double v = 2.0 * (y / std::max(h, 1e-9) - 0.5);
    const double r = std::sqrt((u * u + v * v) / 2.0);
    const double g = std::clamp((r - 0.3) / 0.7, 0.0, 1.0);
    return 1.0 - settings.vignette * g * g * (3.0 - 2.0 * g);
}

uint32_t proxy_height(double shown_height_px) {
    const double target = 0.9 * std::max(2.0 * shown_height_px, 1.0);
    for (uint32_t h : {240u, 360u, 480u, 540u, 720u}) {
        if (static_cast<double>(h) >= target) {
            return h;
        }
    }
    return 1080;
}

bool is_video_file(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name == "..") {
        return false;
    }
    std::string ext;
    for (char c : name.substr(dot + 1)) {
        ext += ascii_lower(c);
    }
    static constexpr std::array<std::string_view, 14> video_extensions = {
        "mp4", "m4v", "mov", "mkv", "avi",  "flv",  "mts",
        "mpg", "wmv", "ogv", "ts",  "webm", "m2ts", "mpeg"};
    return std::find(video_extensions.begin(), video_extensions.end(), ext) !=
           video_extensions.end();
}

}  // namespace tandra
