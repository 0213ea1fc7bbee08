#include "output/x264/x264_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace tandra {
namespace {

constexpr std::array<std::string_view, 10> presets = {
    "ultrafast", "superfast", "veryfast", "faster", "fast",
    "medium",    "slow",      "slower",   "veryslow", "placebo"};
constexpr std::array<std::string_view, 8> tunings = {
    "film", "animation", "grain", "stillimage", "psnr", "ssim", "fastdecode", "zerolatency"};
constexpr std::array<std::string_view, 3> profiles = {"baseline", "main", "high"};

template <size_t N>
bool is_one_of(std::string_view value, const std::array<std::string_view, N>& names) {
    for (const auto name : names) {
        if (name == value) {
            return true;
        }
    }
    return false;
}

template <size_t N>
std::string refusal(std::string_view what, std::string_view value,
                    const std::array<std::string_view, N>& names) {
    std::string text = "x264 ";
    text += what;
    text += " \"";
    text += value;
    text += "\" isn't one of ";
    for (size_t i = 0; i < N; ++i) {
        if (i != 0) {
            text += ", ";
        }
        text += names[i];
    }
    return text;
}

}  // namespace

std::string shortest_float_text(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // The shortest digits come in scientific form ("1.5e+01"); they are then written out in
    // positional form, which for large values means zeros, not the float's exact digits.
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc{}) {
        return "inf";
    }
    const std::string_view text(buffer, end);
    const size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    const bool negative = mantissa.starts_with('-');
    if (negative) {
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') {
            digits += c;
        }
    }
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    // value = 0.digits × 10^(exponent + 1)
    const int point = exponent + 1;
    std::string out = negative ? "-" : "";
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-point), '0');
        out += digits;
    } else if (static_cast<size_t>(point) >= digits.size()) {
        out += digits;
        out.append(static_cast<size_t>(point) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<size_t>(point));
        out += '.';
        out += digits.substr(static_cast<size_t>(point));
    }
    return out;
}

Result<void> check_x264_options(const X264Options& options) {
    if (options.preset && !is_one_of(*options.preset, presets)) {
        return fail(refusal("preset", *options.preset, presets));
    }
    if (options.tune) {
        std::string_view rest = *options.tune;
        for (;;) {
            const size_t comma = rest.find(',');
            const std::string_view piece = rest.substr(0, comma);
            if (!is_one_of(piece, tunings)) {
                return fail(refusal("tune", piece, tunings));
            }
            if (comma == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(comma + 1);
        }
    }
    if (options.profile && !is_one_of(*options.profile, profiles)) {
        return fail(refusal("profile", *options.profile, profiles));
    }
    if (options.crf && !(*options.crf >= 0.0f && *options.crf <= 51.0f)) {
        return fail("x264 CRF " + shortest_float_text(*options.crf) + " is outside 0 to 51");
    }
    if (options.bframes && *options.bframes > 16) {
        return fail("x264 takes at most 16 B-frames");
    }
    if (options.keyint && *options.keyint == 0) {
        return fail("x264 keyframe interval must be at least 1 frame");
    }
    return {};
}

X264Options x264_options_for_stream(const X264Options& options) {
    X264Options out;
    out.preset = options.preset;
    out.tune = options.tune;
    out.profile = options.profile;
    out.bframes = options.bframes;
    return out;
}

X264Options x264_options_preset_tune(const X264Options& options) {
    X264Options out;
    out.preset = options.preset;
    out.tune = options.tune;
    return out;
}

}  // namespace tandra
