#pragma once
// Operations on steps and step lists that the command bus, the automation engine, the bundle
// code and the importers share: the walk over every nested step, the nesting depth, the node ids
// a step names, the typing effect of a text step, a timer step scaled by the event's amount, and
// the rule for variable names. None of them changes a step.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "model/automation/step.h"
#include "model/automation/timer_records.h"

namespace tandra {

// Appends every step of `steps` and of the lists below it, each step before what it holds:
// repeat and while their "steps", for and label their "action", if its "then" and then its
// "otherwise".
void flatten_steps(const std::vector<Step>& steps, std::vector<const Step*>& out);

// 0 for a list of plain actions; each repeat, while, for, label or if adds one to the depth of
// what it holds (an if the larger of its two lists).
size_t step_list_depth(const std::vector<Step>& steps);

// The node ids the step itself names, in its members' order; nested steps are not visited.
std::vector<Uuid> step_node_ids(const Step& step);

// Texts are counted in Unicode scalar values.
size_t common_prefix_chars(std::string_view a, std::string_view b);

// The typing effect from `before` to `after`: first the characters past the shared prefix are
// deleted from the end one per step, then the rest of `after` is typed one per step.
struct TypingFrame {
    std::string text;  // shown at the step asked for
    size_t total = 0;  // the number of steps
    friend bool operator==(const TypingFrame&, const TypingFrame&) = default;
};
TypingFrame typing_text_at(std::string_view before, std::string_view after, size_t step);

// The operation a timer step applies: with `per_amount` an add, remove or set counts its "ms"
// once per unit of the event's amount (no amount, or a negative, infinite or NaN one, counts as
// 1), rounded half away from zero and kept within 0..36,000,000,000. Anything else is unchanged.
TimerOp scale_timer_ms(const TimerOp& op, bool per_amount, std::optional<double> amount);

// Not empty, at most 64 characters, no white space at either end, and only letters, digits
// (Unicode alphabetic or numeric), space, "-", ".", ":" and "_".
bool is_valid_variable_name(std::string_view name);

}  // namespace tandra
