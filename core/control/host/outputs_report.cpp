#include "control/host/outputs_report.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <variant>

#include "json/number_value.h"

namespace tandra {
namespace {

uint64_t frame_count(const json::Object& status, std::string_view key) {
    const auto it = status.find(key);
    if (it == status.end()) {
        return 0;
    }
    if (const auto* whole = std::get_if<uint64_t>(&it->second.data)) {
        return *whole;
    }
    return 0;
}

}  // namespace

json::Value recording_with_seconds(json::Value status, double canvas_rate) {
    json::Object* members = status.if_object();
    if (members == nullptr) {
        return status;
    }
    const uint64_t frames =
        std::max(frame_count(*members, "written_ticks"), frame_count(*members, "written_frames"));
    double numerator = canvas_rate;
    double denominator = 1;
    const json::Value* fps = status.find("fps");
    if (const std::optional<double> num = json::number_value(fps ? fps->find("num") : nullptr)) {
        numerator = *num;
        denominator = std::max(json::number_value(fps->find("den")).value_or(1.0), 1.0);
    }
    const double rate = std::max(numerator / denominator, 1.0);
    const double seconds = std::round(static_cast<double>(frames) / rate);
    uint64_t whole = 0;
    if (seconds >= static_cast<double>(std::numeric_limits<uint64_t>::max())) {
        whole = std::numeric_limits<uint64_t>::max();
    } else if (seconds > 0) {
        whole = static_cast<uint64_t>(seconds);
    }
    members->insert_or_assign("seconds", json::Value(whole));
    return status;
}

}  // namespace tandra
