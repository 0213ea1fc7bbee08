#include "model/sources/media_speed.h"

#include <algorithm>
#include <cmath>

namespace tandra {
namespace {

// An integer or floating-point JSON number, widened.
std::optional<double> json_number(const json::Value& value) {
    if (const auto* u = std::get_if<uint64_t>(&value.data)) {
        return static_cast<double>(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&value.data)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&value.data)) {
        return *d;
    }
    return std::nullopt;
}

}  // namespace

double clamp_speed_factor(double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) {
        return 1.0;
    }
    return std::clamp(factor, media_speed_min, media_speed_max);
}

double speed_factor_from_percent(double percent) {
    return clamp_speed_factor(percent / 100);
}

double media_speed_factor(const PropertyMap& props) {
    // Only the numeric kinds count; a "speed" of any other kind leaves the OBS settings to decide.
    if (auto it = props.find("speed"); it != props.end()) {
        if (const int64_t* i = value_if<ValueKind::int_>(it->second)) {
            return clamp_speed_factor(static_cast<double>(*i));
        }
        if (const double* d = value_if<ValueKind::float_>(it->second)) {
            return clamp_speed_factor(*d);
        }
    }
    auto it = props.find("obs_settings");
    if (it == props.end()) {
        return 1.0;
    }
    const PropertyOpaque* settings = value_if<ValueKind::opaque>(it->second);
    if (settings == nullptr || !settings->value.is_object()) {
        return 1.0;
    }
    const json::Value* percent = settings->value.find("speed_percent");
    const std::optional<double> number = percent != nullptr ? json_number(*percent) : std::nullopt;
    return number ? speed_factor_from_percent(*number) : 1.0;
}

}  // namespace tandra
