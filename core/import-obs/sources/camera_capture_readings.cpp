#include "import-obs/sources/camera_capture_readings.h"

#include <algorithm>
#include <cstdint>


#include "import-obs/obs_values.h"
#include "model/devices/size_number.h"

namespace tandra {
namespace {

constexpr std::string_view automatic = "auto";

const json::Value* member(const json::Value& settings, std::string_view key) {
    return settings.is_object() ? settings.find(key) : nullptr;
}

const std::string* text_member(const json::Value& settings, std::string_view key) {
    const json::Value* value = member(settings, key);
    return value != nullptr ? value->if_string() : nullptr;
}

// An integer member (either sign); floats and other types count as missing.
std::optional<int64_t> integer_member(const json::Value& settings, std::string_view key) {
    const json::Value* value = member(settings, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* u = std::get_if<uint64_t>(&value->data)) {
        return static_cast<int64_t>(std::min<uint64_t>(*u, INT64_MAX));
    }
    if (const auto* i = std::get_if<int64_t>(&value->data)) {
        return *i;
    }
    return std::nullopt;
}

struct PackedPair {
    uint32_t high = 0;
    uint32_t low = 0;
};

// OBS's V4L2 settings pack two numbers into one integer: 32 bits each when the value needs more
// than 32 bits, else 16 each. Floats and values not above zero give nothing.
std::optional<PackedPair> packed_pair(const json::Value& settings, std::string_view key) {
    const json::Value* value = member(settings, key);
    const auto* packed = value != nullptr ? std::get_if<uint64_t>(&value->data) : nullptr;
    if (packed == nullptr || *packed == 0) {
        return std::nullopt;
    }
    const uint64_t v = *packed;
    if (v > 0xFFFF'FFFFu) {
        return PackedPair{static_cast<uint32_t>(v >> 32), static_cast<uint32_t>(v & 0xFFFF'FFFFu)};
    }
    return PackedPair{static_cast<uint32_t>(v >> 16), static_cast<uint32_t>(v & 0xFFFFu)};
}

// A DirectShow custom resolution as OBS writes it: split at the first lower-case "x" only, so a
// capital X is no fixed mode (the layout size still reads it).
std::optional<std::string> exact_size_text(std::string_view text) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<uint32_t> width = parse_size_number(text.substr(0, x));
    const std::optional<uint32_t> height = parse_size_number(text.substr(x + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return format_size_text(*width, *height);
}

CaptureModeTexts dshow_mode(const json::Value& settings) {
    CaptureModeTexts mode{std::string(automatic), std::string(automatic)};
    if (integer_member(settings, "res_type") != 1) {
        return mode;  // OBS's device default, not a mode of its own
    }
    if (const std::string* resolution = text_member(settings, "resolution")) {
        if (std::optional<std::string> size = exact_size_text(*resolution)) {
            mode.resolution = std::move(*size);
        }
    }
    // In 100-nanosecond units.
    if (std::optional<int64_t> interval = integer_member(settings, "frame_interval");
        interval && *interval >= 1) {
        mode.frame_rate = fps_text(10'000'000.0 / static_cast<double>(*interval));
    }
    return mode;
}

CaptureModeTexts v4l2_mode(const json::Value& settings) {
    CaptureModeTexts mode{std::string(automatic), std::string(automatic)};
    if (std::optional<PackedPair> size = packed_pair(settings, "resolution");
        size && size->high != 0 && size->low != 0) {
        mode.resolution = format_size_text(size->high, size->low);
    }
    // A frame interval: the high number is the denominator.
    if (std::optional<PackedPair> rate = packed_pair(settings, "framerate");
        rate && rate->high != 0 && rate->low != 0) {
        mode.frame_rate = fps_text(static_cast<double>(rate->low) / rate->high);
    }
    return mode;
}

std::optional<CaptureSize> size_member(const json::Value& settings, std::string_view key) {
    const std::string* text = text_member(settings, key);
    return text != nullptr ? parse_size_text(*text) : std::nullopt;
}

}  // namespace

std::optional<CaptureModeTexts> capture_mode_texts(std::string_view obs_id,
                                                   const json::Value& settings) {
    if (obs_id == "dshow_input") {
        return dshow_mode(settings);
    }
    if (obs_id == "v4l2_input") {
        return v4l2_mode(settings);
    }
    return std::nullopt;
}

std::optional<CaptureSize> capture_layout_size(std::string_view obs_id,
                                               const json::Value& settings) {
    if (obs_id == "v4l2_input") {
        std::optional<PackedPair> size = packed_pair(settings, "resolution");
        if (size && size->high != 0 && size->low != 0) {
            return CaptureSize{size->high, size->low};
        }
        return std::nullopt;
    }
    if (obs_id == "dshow_input") {
        if (integer_member(settings, "res_type") == 1) {
            if (std::optional<CaptureSize> custom = size_member(settings, "resolution")) {
                return custom;
            }
        }
        return size_member(settings, "last_resolution");
    }
    return std::nullopt;
}

}  // namespace tandra
