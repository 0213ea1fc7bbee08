#pragma once
// Playing sound at another speed through FFmpeg's `atempo` filter, whose factors are kept in
// [0.5, 2]: a speed is split into equal factors in that range and chained.

#include <span>
#include <string>
#include <vector>

namespace tandra {

inline constexpr int player_sample_rate = 48000;

// The speed a player plays at: a finite positive speed limited to [0.25, 4]; anything else 1.
double player_speed(double speed);

// The `atempo` factors for a speed: a finite positive speed limited to [0.25, 4] (anything else
// plays at 1); none within 1e-9 of 1; else n = max(1, ceil(|log2 s|)) copies of s^(1/n).
std::vector<double> atempo_factors(double speed);

// "atempo=" and each factor with six decimals, in order.
std::vector<std::string> atempo_filters(std::span<const double> factors);

// The filter chain between the player's "in" and "out": the `atempo` filters of the speed, then
// the "aformat" filter that holds the output at 48000 Hz stereo float, joined with ",".
std::string speed_filter_chain(double speed);

}  // namespace tandra
