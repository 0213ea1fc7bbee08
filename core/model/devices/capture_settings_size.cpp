#include "model/devices/capture_settings_size.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>

#include "model/devices/size_number.h"

namespace tandra {
namespace {

// In the order they are tried.
constexpr CaptureSize standard_capture_sizes[] = {
    {640, 480},   {1280, 720},  {1280, 800},  {1600, 900},  {1920, 1080}, {1920, 1200},
    {2560, 1080}, {2560, 1440}, {3440, 1440}, {3840, 2160}, {5120, 2880}, {7680, 4320},
};

bool is_screen_capture(std::string_view type_id) {
    return type_id == "tandra.game_capture" || type_id == "tandra.window_capture" ||
           type_id == "tandra.display_capture";
}

std::optional<CaptureSize> layout_size_text(const Source& source) {
    const auto* text = property_if<ValueKind::text>(source.props, "layout_size");
    return text != nullptr ? parse_size_text(text->text) : std::nullopt;
}

// 64-bit sums: two crops near 2^32 must not wrap round into a fit.
bool crop_fits(const CropPx& crop, uint64_t width, uint64_t height) {
    return uint64_t{crop.left} + crop.right < width && uint64_t{crop.top} + crop.bottom < height;
}

bool all_fit(std::span<const CropPx> crops, uint64_t width, uint64_t height) {
    return std::all_of(crops.begin(), crops.end(),
                       [&](const CropPx& crop) { return crop_fits(crop, width, height); });
}

// The fewest n for which from * 2^n reaches `need`; `from` is at least 1.
int doublings_to_reach(uint64_t from, uint64_t need) {
    if (need <= from) {
        return 0;
    }
    const uint64_t factor = (need + from - 1) / from;
    return static_cast<int>(std::bit_width(factor - 1));
}

uint32_t saturate_u32(uint64_t v) {
    return static_cast<uint32_t>(std::min<uint64_t>(v, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

std::optional<CaptureSize> parse_size_text(std::string_view text) {
    size_t at = 0;
    size_t mark = 0;
    for (; at < text.size(); ++at) {
        if (text[at] == 'x' || text[at] == 'X') {
            mark = 1;
            break;
        }
        if (text.substr(at, 2) == "\u00D7") {
            mark = 2;
            break;
        }
    }
    if (mark == 0) {
        return std::nullopt;
    }
    const std::optional<uint32_t> width = parse_size_number(text.substr(0, at));
    const std::optional<uint32_t> height = parse_size_number(text.substr(at + mark));
    if (!width || !height || *width == 0 || *height == 0) {
        return std::nullopt;
    }
    return CaptureSize{*width, *height};
}

std::string format_size_text(uint32_t width, uint32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::optional<CaptureSize> capture_layout_size(const Source& source) {
    return is_screen_capture(source.type_id) ? layout_size_text(source) : std::nullopt;
}

std::optional<CaptureSize> camera_layout_size(const Source& source) {
    return source.type_id == "tandra.camera" ? layout_size_text(source) : std::nullopt;
}

ScaledCrop scale_crop_to_capture(const Source& source, uint32_t width, uint32_t height,
                                 const CropPx& crop) {
    double fx = 1;
    double fy = 1;
    if (const std::optional<CaptureSize> layout = capture_layout_size(source)) {
        fx = static_cast<double>(width) / static_cast<double>(std::max<uint32_t>(layout->width, 1));
        fy = static_cast<double>(height) /
             static_cast<double>(std::max<uint32_t>(layout->height, 1));
    }
    return ScaledCrop{crop.left * fx, crop.top * fy, crop.right * fx, crop.bottom * fy};
}

LayoutSizeUpdate layout_size_update(const Source& source, std::span<const CropPx> crops,
                                    std::optional<CaptureSize> delivered) {
    using namespace layout_size_updates;
    if (!is_screen_capture(source.type_id)) {
        return Keep{};
    }
    const bool has_layout_size = find_property(source.props, "layout_size") != nullptr;
    const bool any_crop = std::any_of(crops.begin(), crops.end(),
                                      [](const CropPx& crop) { return crop != CropPx{}; });
    if (any_crop) {
        if (has_layout_size || !delivered) {
            return Keep{};
        }
        return Set{*delivered};
    }
    return has_layout_size ? LayoutSizeUpdate{Clear{}} : LayoutSizeUpdate{Keep{}};
}

CaptureSize fit_crop_size(uint32_t width, uint32_t height, std::span<const CropPx> crops) {
    const uint64_t w = std::max<uint32_t>(width, 1);
    const uint64_t h = std::max<uint32_t>(height, 1);
    if (all_fit(crops, w, h)) {
        return CaptureSize{static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
    }
    for (const CaptureSize& standard : standard_capture_sizes) {
        const uint64_t sw = standard.width;
        const uint64_t sh = standard.height;
        const uint64_t skew = h * sw > w * sh ? h * sw - w * sh : w * sh - h * sw;
        if (sw > w && skew * 50 <= w * sh && all_fit(crops, sw, sh)) {
            return standard;
        }
    }
    // The doubling in closed form: the fewest doublings that leave a pixel of every crop, but no
    // more than the first that takes the width past 32767.
    uint64_t need_w = 0;
    uint64_t need_h = 0;
    for (const CropPx& crop : crops) {
        need_w = std::max(need_w, uint64_t{crop.left} + crop.right + 1);
        need_h = std::max(need_h, uint64_t{crop.top} + crop.bottom + 1);
    }
    const int doublings =
        std::min(std::max(doublings_to_reach(w, need_w), doublings_to_reach(h, need_h)),
                 doublings_to_reach(w, 32768));
    const uint64_t fw = w << doublings;
    const uint64_t fh = h << doublings;
    return CaptureSize{saturate_u32(fw), saturate_u32(fh)};
}

}  // namespace tandra
