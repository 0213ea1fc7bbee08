#pragma once
// Detector triggers: each detection result turns the trigger of every enabled rule waiting for
// that detector on or off. A trigger that comes on starts its rule (remembering what to put
// back); one that goes off ends it (cancelling its runs and putting back); while it stays on, a
// picture that moves to another watched source starts a rule that mirrors "the source the
// trigger saw" again.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "base/uuid.h"
#include "detect/evaluation/detector_job.h"
#include "detect/evaluation/fire_details.h"

namespace tandra {

class RuleFiring;
struct Detector;
struct ModelState;

struct DetectTriggerState {
    std::map<Uuid, int64_t> seen;  // watched source to when it was first seen (ms since 1970)
    std::optional<Uuid> source;    // the watched source the trigger attributes its picture to
    bool on = false;
};

// Matches one result of `detector` (its sources' states, in watch order: on is seen, off is not
// seen) against the snapshot's enabled rules that wait for it, in rule order, and returns what
// it did to each.
std::vector<detect::RuleOutcome> match_detect_rules(RuleFiring& firing, const ModelState& snapshot,
                                                 const Detector& detector,
                                                 std::span<const detect::WatchState> outcomes,
                                                 int64_t pass_time_ms,
                                                 std::map<Uuid, DetectTriggerState>& states);

// The worker count of one detection pass: a quarter of the processors, 1 to 4, and never more
// than the jobs; below 2 the detect thread runs the jobs itself.
unsigned detect_workers(unsigned processors, size_t jobs);

}  // namespace tandra
