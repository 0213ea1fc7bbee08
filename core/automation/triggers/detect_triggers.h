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

namespace tandra {

class RuleFiring;
struct Detector;
struct ModelState;

// Per watched source of one result, in watch order.
enum class SeenOutcome : uint8_t { undecided = 0, not_seen = 1, seen = 2 };

struct DetectTriggerState {
    std::map<Uuid, int64_t> seen;  // watched source to when it was first seen (ms since 1970)
    std::optional<Uuid> source;    // the watched source the trigger attributes its picture to
    bool on = false;
};

enum class DetectChange : uint8_t { went_off = 0, came_on = 1, none = 2 };

struct DetectTransition {
    DetectChange change = DetectChange::none;
    Uuid rule;
    bool now_on = false;
    friend bool operator==(const DetectTransition&, const DetectTransition&) = default;
};

// Matches one result of `detector` against the snapshot's enabled rules that wait for it, in
// rule order, and returns their transitions.
std::vector<DetectTransition> match_detect_rules(RuleFiring& firing, const ModelState& snapshot,
                                                 const Detector& detector,
                                                 std::span<const SeenOutcome> outcomes,
                                                 int64_t pass_time_ms,
                                                 std::map<Uuid, DetectTriggerState>& states);

// The worker count of one detection pass: a quarter of the processors, 1 to 4, and never more
// than the jobs; below 2 the detect thread runs the jobs itself.
unsigned detect_workers(unsigned processors, size_t jobs);

}  // namespace tandra
