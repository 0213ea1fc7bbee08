#pragma once
// What the rest of the studio asks of a condition without evaluating it: how deep it nests, which
// nodes it names, and how the two text kinds match their words.

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "model/automation/condition.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

// The edit commands refuse a rule's "only_if", or a step's "when", nested deeper than this.
inline constexpr size_t max_condition_depth = 8;

// 1 for a leaf (an unknown test included); "all" and "any" add 1 to their deepest entry (1 when
// empty), "not" to its condition's depth. The negation flag does not count.
size_t condition_depth(const Condition& condition);

// The ids the condition names, nested conditions included, in order; compare, time_window,
// output_active, text and unknown tests name none.
std::vector<Uuid> condition_node_ids(const Condition& condition);

// Both sides trimmed of white space and case-folded first. "empty" and "not_empty" look at the
// checked text only; the empty value is contained in, begins and ends every text.
bool text_matches(TextMatch match, std::string_view checked, std::string_view value);

}  // namespace tandra
