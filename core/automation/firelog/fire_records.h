#pragma once
// Starting the record of one detector fire, and choosing which of the detector's references
// decided it and which came second.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answers/replies/detector_fire_records.h"
#include "base/error.h"
#include "model/automation/detector.h"

namespace tandra::firelog {

// The detector's thresholds, margin, steadiness and its samples copied in; everything the engine and the log
// fill in later starts empty (and "saved" true).
FireEvent new_fire_event(FireSide kind, int64_t at_ms, const Detector& detector,
                         const Uuid& source);

// Scored before unscored; by score, highest first (lowest first when every picture must be
// seen), in the IEEE total order; ties and unscored ones by index.
std::pair<std::optional<RefScore>, std::optional<RefScore>> rank_references(
    const std::vector<RefScore>& references, bool all_pictures);

// One line of the log: the compact JSON object without a line break.
Result<std::string> write_fire_event_json(const FireEvent& event);

}  // namespace tandra::firelog
