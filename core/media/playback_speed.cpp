#include "media/playback_speed.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace tandra {

double player_speed(double speed) {
    return std::isfinite(speed) && speed > 0 ? std::clamp(speed, 0.25, 4.0) : 1.0;
}

std::vector<double> atempo_factors(double speed) {
    const double s = player_speed(speed);
    if (std::abs(s - 1.0) < 1e-9) {
        return {};
    }
    const int n = std::max(1, static_cast<int>(std::ceil(std::abs(std::log2(s)))));
    return std::vector<double>(static_cast<size_t>(n), std::pow(s, 1.0 / n));
}

std::vector<std::string> atempo_filters(std::span<const double> factors) {
    std::vector<std::string> filters;
    filters.reserve(factors.size());
    for (double factor : factors) {
        filters.push_back(fmt::format("atempo={:.6f}", factor));
    }
    return filters;
}

std::string speed_filter_chain(double speed) {
    std::string chain;
    for (const std::string& filter : atempo_filters(atempo_factors(speed))) {
        chain += filter;
        chain += ',';
    }
    chain += fmt::format("aformat=sample_fmts=flt:sample_rates={}:channel_layouts=stereo",
                         player_sample_rate);
    return chain;
}

}  // namespace tandra
