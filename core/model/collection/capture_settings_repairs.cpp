#include "model/collection/capture_settings_repairs.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "base/unicode.h"
#include "model/devices/capture_settings_size.h"

namespace tandra {
namespace {

constexpr uint64_t shifted_width_unit = 65536;
constexpr uint32_t largest_repaired_side = 16384;

// The text of a size whose width was stored shifted left by 16 bits, put right; else none.
std::optional<std::string> unshifted_size(std::string_view text) {
    const std::optional<CaptureSize> size = parse_size_text(text);
    if (!size || size->width % shifted_width_unit != 0) {
        return std::nullopt;
    }
    const uint64_t k = size->width / shifted_width_unit;
    if (k < 1 || k > largest_repaired_side || size->height < 1 ||
        size->height > largest_repaired_side) {
        return std::nullopt;
    }
    return format_size_text(static_cast<uint32_t>(k), size->height);
}

// Whether the text reads whole as a decimal number (an optional sign, fraction and exponent, or
// an infinity) that is zero or below. NaN and hexadecimal forms are no rate to repair.
bool is_rate_at_most_zero(std::string_view text) {
    std::string_view t = trim_white_space(text);
    // from_chars takes "-" but not "+", and never a hexadecimal form in the general format.
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && t.front() == '-') {
            return false;
        }
    }
    if (t.empty()) {
        return false;
    }
    double rate = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), rate);
    if (end != t.data() + t.size() ||
        (error != std::errc{} && error != std::errc::result_out_of_range)) {
        return false;
    }
    if (error == std::errc::result_out_of_range) {
        // A magnitude too large reads as an infinity, one too small as zero, as strtod rounds;
        // the C locale keeps "." the decimal point whatever locale the process runs in.
        static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
        const std::string copy(t);
        rate = strtod_l(copy.c_str(), nullptr, c_locale);
    }
    return !std::isnan(rate) && rate <= 0;
}

}  // namespace

std::vector<CaptureSizeRepair> camera_setting_repairs(const Source& source) {
    std::vector<CaptureSizeRepair> repairs;
    if (source.type_id != "tandra.camera") {
        return repairs;
    }
    for (std::string_view key : {"layout_size", "capture_resolution"}) {
        const auto* text = property_if<ValueKind::text>(source.props, key);
        if (text == nullptr) {
            continue;
        }
        if (std::optional<std::string> fixed = unshifted_size(text->text)) {
            repairs.push_back({source.id, source.name, std::string(key), text->text, *fixed});
        }
    }
    if (const auto* fps = property_if<ValueKind::text>(source.props, "capture_fps")) {
        if (is_rate_at_most_zero(fps->text)) {
            repairs.push_back({source.id, source.name, "capture_fps", fps->text, "auto"});
        }
    }
    return repairs;
}

}  // namespace tandra
