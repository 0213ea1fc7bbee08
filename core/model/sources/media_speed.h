#pragma once
// The playback speed factor of a media source, always from 0.25 to 4: its own "speed" property,
// or else the "speed_percent" of the OBS Studio style settings a source taken over from an OBS
// Studio scene collection carries in "obs_settings".

#include "model/records/values/property_bag.h"

namespace tandra {

inline constexpr double media_speed_min = 0.25;
inline constexpr double media_speed_max = 4.0;

// A factor above 0 and finite, clamped to 0.25 .. 4; any other (0, negative, NaN, infinite) is 1.
double clamp_speed_factor(double factor);
// The same rule for a percentage (50 is half speed).
double speed_factor_from_percent(double percent);

double media_speed_factor(const PropertyMap& props);

}  // namespace tandra
