#pragma once
// What goes into a fire's lists: one score entry per reference of the detector and one entry per
// automation the fire drove, and which of several seeing sources a fire names.

#include <cstdint>
#include <utility>
#include <vector>

#include "answers/replies/detector_fire_records.h"
#include "detect/evaluation/detector_job.h"
#include "model/state/model_state.h"

namespace tandra::detect {

enum class RuleChange : uint8_t { switched_off = 0, switched_on = 1, unchanged = 2 };

// What one fire did to one automation that uses the detector.
struct RuleOutcome {
    RuleChange change = RuleChange::unchanged;
    Uuid rule;
    bool on = false;  // after the fire
};

// One entry per reference, from index `first_index` on: its score and box from the judged
// source's detail, its own region or else the detector's.
void build_reference_scores(const std::vector<Reference>& references, uint64_t first_index,
                            const WatchDetail& detail, const ReferenceRegion& detector_region,
                            std::vector<RefScore>& out);

// One entry per outcome: the automation's name (empty when it has none or is gone) and the
// action the fire's kind and the change make.
void describe_rule_outcomes(const std::vector<RuleOutcome>& outcomes, FireSide kind,
                            const ModelState& collection, std::vector<FireRule>& out);

// The lowest-ranked of the seeing sources, the earliest of equal ranks; candidates without a
// rank are passed over.
std::pair<int64_t, Uuid> choose_seeing_source(const std::vector<Uuid>& candidates,
                                              const std::map<Uuid, int64_t>& ranks,
                                              std::pair<int64_t, Uuid> start);

// The text after the last "/" or "\" of a path.
std::string file_part(const std::string& path);

}  // namespace tandra::detect
