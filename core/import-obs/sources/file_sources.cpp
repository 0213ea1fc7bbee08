#include "import-obs/sources/file_sources.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "json/number_value.h"

namespace tandra {
namespace {

const json::Value* setting(const json::Value& settings, std::string_view key) {
    return settings.is_object() ? settings.find(key) : nullptr;
}

const std::string* text_setting(const json::Value& settings, std::string_view key) {
    const json::Value* found = setting(settings, key);
    return found != nullptr ? found->if_string() : nullptr;
}

bool flag(const json::Value& settings, std::string_view key, bool fallback) {
    const json::Value* found = setting(settings, key);
    if (found == nullptr) {
        return fallback;
    }
    // Default true: only the value false turns it off; default false: only true turns it on.
    const bool* value = found->if_bool();
    return fallback ? !(value != nullptr && !*value) : (value != nullptr && *value);
}

// Towards zero, held to the 64-bit range; NaN is 0.
std::optional<int64_t> truncated(const json::Value* value) {
    if (value != nullptr) {
        if (const auto* u = std::get_if<uint64_t>(&value->data)) {
            return *u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                       ? std::numeric_limits<int64_t>::max()
                       : static_cast<int64_t>(*u);
        }
        if (const auto* i = std::get_if<int64_t>(&value->data)) {
            return *i;
        }
    }
    const std::optional<double> d = json::number_value(value);
    if (!d) {
        return std::nullopt;
    }
    if (std::isnan(*d)) {
        return 0;
    }
    if (*d >= 9.2233720368547758e18) {
        return std::numeric_limits<int64_t>::max();
    }
    if (*d <= -9.2233720368547758e18) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(*d);
}

std::string located(SourceTurn& turn, const std::string& path) {
    std::optional<std::string> found = turn.locate_file ? turn.locate_file(path) : std::nullopt;
    if (!found) {
        turn.report.missing_files.emplace_back(turn.name, path);
        return path;
    }
    return std::move(*found);
}

Value in_canvas_heights(const SourceTurn& turn, double width, double height) {
    const double canvas = turn.canvas_height;
    return Value(std::pair<double, double>{width / canvas, height / canvas});
}

// The shown entries of an OBS file list, each found on this computer or kept as written.
json::Value file_list(SourceTurn& turn, const json::Value& settings, std::string_view key) {
    json::Array files;
    const json::Value* list = setting(settings, key);
    if (list != nullptr && list->is_array()) {
        for (const json::Value& element : *list->if_array()) {
            if (!element.is_object() || flag(element, "hidden", false)) {
                continue;
            }
            const std::string* value = text_setting(element, "value");
            if (value == nullptr || value->empty()) {
                continue;
            }
            files.emplace_back(located(turn, *value));
        }
    }
    return json::Value(std::move(files));
}

void convert_picture(SourceTurn& turn) {
    const std::string* file = text_setting(turn.settings, "file");
    turn.properties.insert_or_assign(
        "file", Value(PropertyPath{located(turn, file != nullptr ? *file : std::string())}));
}

std::string trim(std::string_view text) {
    constexpr std::string_view space = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

std::optional<double> decimal(std::string_view text) {
    constexpr std::string_view space = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string trimmed(text.substr(first, text.find_last_not_of(space) - first + 1));
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    if (end != trimmed.c_str() + trimmed.size()) {
        return std::nullopt;
    }
    return value;
}

void convert_slideshow(SourceTurn& turn) {
    const json::Value& raw = turn.settings;
    turn.properties.insert_or_assign("files", Value(PropertyOpaque{file_list(turn, raw, "files")}));
    turn.properties.insert_or_assign(
        "interval_ms", Value(truncated(setting(raw, "slide_time")).value_or(int64_t{8000})));
    const std::string* transition = text_setting(raw, "transition");
    turn.properties.insert_or_assign(
        "transition", Value(PropertyEnum{transition != nullptr && *transition == "cut" ? "cut"
                                                                                         : "fade"}));
    turn.properties.insert_or_assign(
        "transition_ms", Value(truncated(setting(raw, "transition_speed")).value_or(int64_t{700})));
    turn.properties.insert_or_assign("shuffle", Value(flag(raw, "randomize", false)));
    turn.properties.insert_or_assign("fit", Value(PropertyEnum{"fit"}));
    const std::string* custom = text_setting(raw, "custom_size");
    if (flag(raw, "use_custom_size", false) && custom != nullptr) {
        const size_t x = custom->find('x');
        if (x != std::string::npos) {
            const std::optional<double> width = decimal(std::string_view(*custom).substr(0, x));
            const std::optional<double> height = decimal(std::string_view(*custom).substr(x + 1));
            if (width && height) {
                turn.properties.insert_or_assign("size", in_canvas_heights(turn, *width, *height));
            }
        }
    }
    const std::string* mode = text_setting(raw, "slide_mode");
    if (mode != nullptr && *mode == "mode_manual") {
        turn.report.problems.push_back(fmt::format(
            "\"{}\" was advanced by hand (hotkeys) in OBS; in Studio it changes pictures on its "
            "timer",
            turn.name));
    }
}

void convert_media(SourceTurn& turn) {
    const json::Value& scrubbed = turn.carried;
    const json::Value* local = setting(scrubbed, "is_local_file");
    const bool is_stream = local != nullptr && local->if_bool() != nullptr && !*local->if_bool();
    const std::string* input = text_setting(scrubbed, "input");
    const std::string* file = text_setting(scrubbed, "local_file");
    if (is_stream && input != nullptr && !input->empty()) {
        turn.properties.insert_or_assign("url", Value(PropertyUrl{*input}));
    } else if (!is_stream && file != nullptr && !file->empty()) {
        turn.properties.insert_or_assign("file", Value(PropertyPath{located(turn, *file)}));
    }
    turn.properties.insert_or_assign("loop", Value(flag(scrubbed, "looping", false)));
    turn.properties.insert_or_assign("unload_when_hidden",
                                     Value(flag(scrubbed, "close_when_inactive", false)));
    turn.properties.insert_or_assign("restart_when_shown",
                                     Value(flag(scrubbed, "restart_on_activate", true)));
    turn.properties.insert_or_assign("clear_when_done",
                                     Value(flag(scrubbed, "clear_on_media_end", true)));
    if (const std::optional<double> percent = json::number_value(setting(scrubbed, "speed_percent"));
        percent && std::abs(*percent - 100) > 0.000000001) {
        const double speed = *percent / 100;
        turn.properties.insert_or_assign(
            "speed", Value(std::isfinite(speed) && speed > 0 ? std::clamp(speed, 0.25, 4.0) : 1.0));
    }
}

void convert_playlist(SourceTurn& turn) {
    const json::Value& scrubbed = turn.carried;
    turn.properties.insert_or_assign("files",
                                     Value(PropertyOpaque{file_list(turn, scrubbed, "playlist")}));
    turn.properties.insert_or_assign("loop", Value(flag(scrubbed, "loop", true)));
    turn.properties.insert_or_assign("shuffle", Value(flag(scrubbed, "shuffle", false)));
    const std::string* behaviour = text_setting(scrubbed, "playback_behavior");
    turn.properties.insert_or_assign(
        "restart_when_shown", Value(behaviour == nullptr || *behaviour == "stop_restart"));
    if (behaviour != nullptr && *behaviour == "always_play") {
        turn.report.problems.push_back(fmt::format(
            "\"{}\" kept playing while hidden in OBS; in Studio it pauses while no scene shows it",
            turn.name));
    }
}

void convert_color(SourceTurn& turn) {
    const json::Value* versioned = turn.entry.is_object() ? turn.entry.find("versioned_id") : nullptr;
    const std::string version = versioned != nullptr && versioned->if_string() != nullptr
                                    ? *versioned->if_string()
                                    : turn.obs_id;
    uint32_t color = version == "color_source" || version == "color_source_v2" ? 0xFFFFFFFFu
                                                                                : 0xFFD1D1D1u;
    double width = version == "color_source" ? 400 : 1920;
    double height = version == "color_source" ? 400 : 1080;
    if (const json::Value* given = setting(turn.settings, "color")) {
        if (const auto* u = std::get_if<uint64_t>(&given->data)) {
            color = static_cast<uint32_t>(*u & 0xFFFFFFFFu);
        }
    }
    width = json::number_value(setting(turn.settings, "width")).value_or(width);
    height = json::number_value(setting(turn.settings, "height")).value_or(height);
    const auto channel = [&](int shift) {
        return static_cast<float>(((color >> shift) & 0xFFu) / 255.0);
    };
    turn.properties.insert_or_assign("color",
                                     Value(Rgba{channel(0), channel(8), channel(16), channel(24)}));
    turn.properties.insert_or_assign("size", in_canvas_heights(turn, width, height));
}

void convert_web_page(SourceTurn& turn) {
    const json::Value& raw = turn.settings;
    if (!flag(raw, "is_local_file", false)) {
        const std::string* url = text_setting(raw, "url");
        const std::string address = url != nullptr ? trim(*url) : std::string();
        if (!address.empty()) {
            // A page keeps its whole address; the scrub counted its query as left behind.
            if (address.find_first_of("?#") != std::string::npos && turn.report.secret_count > 0) {
                --turn.report.secret_count;
            }
            turn.properties.insert_or_assign("url", Value(PropertyUrl{address}));
        }
    }
    const bool refresh = flag(turn.carried, "restart_when_active", false);
    turn.properties.insert_or_assign("refresh_when_shown", Value(refresh));
    if (refresh) {
        turn.report.refresh_pages.push_back(turn.name);
    }
    turn.properties.insert_or_assign(
        "size_hint", in_canvas_heights(turn, json::number_value(setting(raw, "width")).value_or(800),
                                       json::number_value(setting(raw, "height")).value_or(600)));
}

}  // namespace

void convert_file_source(SourceTurn& turn) {
    if (turn.obs_id == "image_source") {
        convert_picture(turn);
    } else if (turn.obs_id == "slideshow" || turn.obs_id == "slideshow_v2") {
        convert_slideshow(turn);
    } else if (turn.obs_id == "ffmpeg_source") {
        convert_media(turn);
    } else if (turn.obs_id == "vlc_source") {
        convert_playlist(turn);
    } else if (turn.obs_id == "color_source") {
        convert_color(turn);
    } else if (turn.obs_id == "browser_source") {
        convert_web_page(turn);
    }
}

}  // namespace tandra
