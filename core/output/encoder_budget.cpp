#include "output/encoder_budget.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace tandra::output {
namespace {

// 1920 × 1080 at 60 frames a second.
constexpr double pixels_per_unit = 124'416'000.0;

std::string lower_case(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

uint32_t count_allowed(float busy_percent, float middle_tier) {
    if (busy_percent > 85) {
        return 1;
    }
    return busy_percent > middle_tier ? 2 : 3;
}

double kind_budget_units(EncoderKind kind) {
    switch (kind) {
        case EncoderKind::Nvenc:
            return 4.0;
        case EncoderKind::VideoToolbox:
            return 1.6;
        case EncoderKind::Amf:
        case EncoderKind::Qsv:
        case EncoderKind::Vaapi:
            return 3.0;
        case EncoderKind::Software:
        case EncoderKind::Other:
            break;
    }
    return 2.5;
}

}  // namespace

EncoderKind encoder_kind(std::string_view encoder_name) {
    const std::string name = lower_case(encoder_name);
    constexpr std::array<std::pair<std::string_view, EncoderKind>, 9> words{{
        {"x264", EncoderKind::Software},
        {"openh264", EncoderKind::Software},
        {"libsvtav1", EncoderKind::Software},
        {"libaom", EncoderKind::Software},
        {"nvenc", EncoderKind::Nvenc},
        {"amf", EncoderKind::Amf},
        {"qsv", EncoderKind::Qsv},
        {"videotoolbox", EncoderKind::VideoToolbox},
        {"vaapi", EncoderKind::Vaapi},
    }};
    for (const auto& [word, kind] : words) {
        if (name.find(word) != std::string::npos) {
            return kind;
        }
    }
    return EncoderKind::Other;
}

uint32_t rounded_fps(uint32_t fps_num, uint32_t fps_den) {
    const uint64_t den = fps_den == 0 ? 1 : fps_den;
    return static_cast<uint32_t>((den / 2 + fps_num) / den);
}

void add_encode_loads(std::vector<EncodeLoad>& loads, EncoderKind kind,
                      const EncodeSettings& settings) {
    const uint32_t fps = rounded_fps(settings.fps_num, settings.fps_den);
    loads.push_back({kind, settings.width, settings.height, fps});
    for (const Rendition& rendition : settings.renditions) {
        const uint32_t divisor = rendition.divisor == 0 ? 1 : rendition.divisor;
        loads.push_back({kind, rendition.width, rendition.height, fps / divisor});
    }
}

std::vector<FrameLoad> loads_of_kind(std::span<const EncodeLoad> loads, EncoderKind kind) {
    std::vector<FrameLoad> of_kind;
    for (const EncodeLoad& load : loads) {
        if (load.kind == kind) {
            of_kind.push_back({load.width, load.height, load.fps});
        }
    }
    return of_kind;
}

uint32_t concurrent_encode_limit(EncoderKind kind) {
    switch (kind) {
        case EncoderKind::Nvenc:
            return 5;
        case EncoderKind::Amf:
            return 4;
        default:
            return 3;
    }
}

std::optional<std::string> encoder_budget_test(std::span<const FrameLoad> loads, float busy_percent,
                                               EncoderKind kind, uint32_t limit) {
    const bool software = kind == EncoderKind::Software;
    const uint64_t count = loads.size();
    if (count > count_allowed(busy_percent, software ? 70 : 65) || (limit != 0 && count > limit)) {
        return std::string(no_capacity_text);
    }
    if (software) {
        return std::nullopt;  // the processor's share is all a software encode is measured by
    }
    double pixels = 0;  // in double: a few 8K ladders overflow nothing
    for (const FrameLoad& load : loads) {
        pixels += static_cast<double>(load.width) * load.height * load.fps;
    }
    const double needed = pixels / pixels_per_unit;
    double available = kind_budget_units(kind);
    if (busy_percent > 85) {
        available /= 2;
    } else if (busy_percent > 65) {
        available *= 0.7;
    }
    if (needed > available) {
        return fmt::format(
            "couldn't start both canvases: the encoder budget needs {:.2f} units, but only "
            "{:.2f} are available",
            needed, available);
    }
    return std::nullopt;
}

}  // namespace tandra::output
