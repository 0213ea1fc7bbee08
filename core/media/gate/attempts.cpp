#include "media/gate/attempts.h"

#include <cmath>

#include <fmt/format.h>

namespace tandra {

bool same_attempt(const CaptureMode& a, const CaptureMode& b) {
    if (a.width != b.width || a.height != b.height || a.format != b.format || !(a.fps == b.fps) ||
        a.rates.index() != b.rates.index()) {
        return false;
    }
    if (const auto* range = std::get_if<capture_rates::Range>(&a.rates)) {
        return range->lowest == std::get<capture_rates::Range>(b.rates).lowest;
    }
    if (const auto* offered = std::get_if<capture_rates::Offered>(&a.rates)) {
        return offered->rates == std::get<capture_rates::Offered>(b.rates).rates;
    }
    return true;
}

std::string mode_label(const CaptureMode& mode) {
    const double whole = std::round(mode.fps);
    const std::string rate = std::abs(mode.fps - whole) <= 0.005 ? fmt::format("{:.0f}", whole)
                                                                 : fmt::format("{:.2f}", mode.fps);
    const std::string format = mode.format.empty() ? "" : " (" + mode.format + ")";
    return fmt::format("{}x{} @ {} fps{}", mode.width, mode.height, rate, format);
}

}  // namespace tandra
