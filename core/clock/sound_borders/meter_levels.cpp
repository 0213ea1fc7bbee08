#include "clock/sound_borders/meter_levels.h"

#include <cmath>
#include <limits>

namespace tandra {

bool level_past(float level_db, double threshold_db, LevelDirection direction) {
    const double level =
        std::isnan(level_db) ? -std::numeric_limits<double>::infinity() : double{level_db};
    return direction == LevelDirection::below ? level < threshold_db : level > threshold_db;
}

bool any_level_past(const SourceMeterDb& levels, double threshold_db, LevelDirection direction) {
    for (const auto& [source, level] : levels) {
        if (level_past(level, threshold_db, direction)) {
            return true;
        }
    }
    return false;
}

bool any_listed_level_past(const SourceMeterDb& levels, std::span<const Uuid> sources,
                           double threshold_db, LevelDirection direction) {
    for (const Uuid& source : sources) {
        const auto found = levels.find(uuid_text(source));
        if (found != levels.end() && level_past(found->second, threshold_db, direction)) {
            return true;
        }
    }
    return false;
}

}  // namespace tandra
