#include "media/gate/attempts.h"

#include <cmath>

#include <fmt/format.h>

namespace tandra {

std::string mode_label(const CaptureMode& mode) {
    const double whole = std::round(mode.rate);
    const std::string rate = std::abs(mode.rate - whole) <= 0.005 ? fmt::format("{:.0f}", whole)
                                                                 : fmt::format("{:.2f}", mode.rate);
    const std::string format = mode.format.empty() ? "" : " (" + mode.format + ")";
    return fmt::format("{}x{} @ {} fps{}", mode.width, mode.height, rate, format);
}

}  // namespace tandra
