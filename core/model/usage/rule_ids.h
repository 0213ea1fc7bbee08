#pragma once
// The ids a rule mentions and rewriting them, worked on the rule's JSON text so that an id counts
// wherever it stands: in the trigger, in any step however deeply nested, in the condition tree,
// even inside a text member. Merging and removing sources use both.

#include <optional>
#include <set>
#include <span>

#include "base/uuid.h"
#include "model/automation/detector.h"
#include "model/automation/rule.h"
#include "model/usage/uuids_in_text.h"

namespace tandra {

// `uuids_in_text` of the rule's compact JSON text, in id order, each once; empty when the rule
// cannot be written.
std::set<Uuid> rule_referenced_ids(const Rule& rule);

// The same for a picture detector: its own id, what it watches, and any id in its texts.
std::set<Uuid> detector_referenced_ids(const Detector& detector);

// The rule with every mention of each of `old_ids` (in the order given, its hexadecimal digits in
// either case, as rule_referenced_ids finds it) replaced by `new_id`,
// read back from its rewritten text. None when the rule cannot be written or the rewritten text
// does not read back as a rule: then no rewritten rule exists and the old one stays as it was.
std::optional<Rule> repoint_rule(const Rule& rule, std::span<const Uuid> old_ids,
                                 const Uuid& new_id);

}  // namespace tandra
