#pragma once
// Reading the meters of the moment against a threshold: the one rule that the sound-following
// borders and the automations' audio-level triggers share, so both agree on what "loud" means.

#include <map>
#include <span>
#include <string>

#include "base/uuid.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

// The meters' level in dB by source id text (lower-case hyphenated UUID), as the program clock
// folds the meters' readings of a tick.
using SourceMeterDb = std::map<std::string, float>;

// Whether `level_db` lies beyond `threshold_db` in `direction`, strictly: a level at the
// threshold is on neither side. A level that is not a number is silence (below every threshold).
bool level_past(float level_db, double threshold_db, LevelDirection direction);

// Whether any metered source is past the threshold; false with no meters at all.
bool any_level_past(const SourceMeterDb& levels, double threshold_db, LevelDirection direction);

// Whether any of `sources` is past the threshold; a source without a meter is passed over.
bool any_listed_level_past(const SourceMeterDb& levels, std::span<const Uuid> sources,
                           double threshold_db, LevelDirection direction);

}  // namespace tandra
