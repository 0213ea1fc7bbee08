#include "import-obs/sources/visualizer_source.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <initializer_list>

#include "import-obs/obs_json.h"
#include "import-obs/obs_values.h"

namespace tandra {
namespace {

void copy_number(SourceTurn& turn, std::initializer_list<std::string_view> keys,
                 std::string_view property) {
    for (std::string_view key : keys) {
        if (const std::optional<double> value = obs_json::number_member(turn.settings, key)) {
            turn.properties.insert_or_assign(std::string(property), Value(*value));
            return;
        }
    }
}

void copy_flag(SourceTurn& turn, std::string_view key, std::string_view property) {
    if (const std::optional<bool> flag = obs_json::bool_member(turn.settings, key)) {
        turn.properties.insert_or_assign(std::string(property), Value(*flag));
    }
}

std::array<float, 4> opaque_rgb(const json::Value& settings, std::string_view key) {
    const uint64_t bits = obs_json::unsigned_member(settings, key).value_or(0xFFFFFF);
    const auto byte = [&](int shift) { return static_cast<float>((bits >> shift) & 0xff) / 255; };
    return {byte(0), byte(8), byte(16), 1.0f};
}

}  // namespace

std::optional<std::string> convert_visualizer_source(SourceTurn& turn) {
    if (turn.obs_id != "phandasm_waveform_source") {
        return std::nullopt;
    }
    const json::Value& s = turn.settings;
    const double H = turn.canvas_height;
    const auto put = [&](std::string_view key, Value value) {
        turn.properties.insert_or_assign(std::string(key), std::move(value));
    };
    const auto side = [&](std::string_view key, double fallback) {
        const std::optional<double> value = obs_json::number_member(s, key);
        return value && *value > 0 ? *value : fallback;
    };
    put("size", Value(std::pair<double, double>{side("width", 800) / H, side("height", 225) / H}));

    std::string shape = "bars";
    if (const std::string* mode = obs_json::text_member(s, "display_mode")) {
        if (*mode == "curve" || *mode == "graph") {
            shape = "curve";
        } else if (*mode == "stepped" || *mode == "step_bars" || *mode == "stepped_bars") {
            shape = "stepped";
        } else if (*mode != "bars") {
            turn.report.problems.push_back(fmt::format(
                "\"{}\" drew a \"{}\" display in OBS; in Studio it's drawn as bars", turn.name,
                *mode));
        }
    }
    put("shape", Value(PropertyEnum{shape}));
    copy_number(turn, {"bar_width"}, "bar_width");
    copy_number(turn, {"bar_gap"}, "bar_gap");
    if (shape == "stepped") {
        copy_number(turn, {"step_width", "bar_width"}, "bar_width");
        copy_number(turn, {"step_gap", "bar_gap"}, "bar_gap");
    }
    copy_number(turn, {"fft_size"}, "fft_size");
    copy_number(turn, {"low_cutoff", "cutoff_low"}, "low_hz");
    copy_number(turn, {"high_cutoff", "cutoff_high"}, "high_hz");
    copy_number(turn, {"gravity"}, "gravity");

    if (const std::string* window = obs_json::text_member(s, "window")) {
        std::string_view chosen = "hann";
        if (*window == "none" || *window == "rectangular") {
            chosen = "none";
        } else if (*window == "hamming" || *window == "blackman") {
            chosen = *window;
        } else if (*window == "blackmanharris" || *window == "blackman_harris") {
            chosen = "blackman_harris";
        }
        put("window", Value(PropertyEnum{std::string(chosen)}));
    }
    const std::string channels = obs_json::text_or(s, "channel_mode", "");
    put("channels", Value(PropertyEnum{channels == "stereo" || channels == "left" ||
                                               channels == "right"
                                           ? channels
                                           : "mono"}));
    copy_flag(turn, "log_freq_scale", "log_freq");
    const std::array<float, 4> base = opaque_rgb(s, "color_base");
    put("color", Value(Rgba{base[0], base[1], base[2], base[3]}));
    if (obs_json::text_or(s, "render_mode", "") == "gradient") {
        json::Object fill;
        fill["kind"] = json::Value("linear");
        fill["angle"] = json::Value(270.0);
        fill["colors"] = json::Value(json::Array{json::Value(color_to_hex(base)),
                                                 json::Value(color_to_hex(opaque_rgb(s, "color_crest")))});
        put("fill", Value(PropertyOpaque{json::Value(std::move(fill))}));
        put("gradient_reach",
            Value(std::clamp(obs_json::number_member(s, "grad_ratio").value_or(0.75), 0.05, 10.0)));
    }
    if (const std::string* pulse = obs_json::text_member(s, "pulse_mode");
        pulse != nullptr && *pulse != "none") {
        put("pulse", Value(true));
    }
    copy_flag(turn, "hide_on_silent", "hide_on_silence");
    copy_flag(turn, "normalize_volume", "normalize");
    copy_flag(turn, "mirror_freq_axis", "reverse");
    if (obs_json::is_true(s, "radial_layout")) {
        put("shape", Value(PropertyEnum{"radial"}));
        if (shape == "curve") {
            turn.report.problems.push_back(fmt::format(
                "\"{}\" was a curve drawn in a circle in OBS; in Studio it's drawn as bars in a "
                "circle",
                turn.name));
        }
    }
    put("audio", Value(PropertyNodeRef{}));
    const std::string heard = obs_json::text_or(s, "audio_source", "");
    if (heard.empty() || heard == "none") {
        return std::nullopt;
    }
    return heard;
}

}  // namespace tandra
