#pragma once
// The values a run computes with: evaluating expressions, comparing values, filling text
// templates, and the map of every named value a run can read at one moment.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "automation/engine/runs/fire_context.h"
#include "model/automation/expression.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

struct EngineState;

inline constexpr size_t most_nesting = 8;
inline constexpr size_t most_text_bytes = 4096;

using ValueResult = std::expected<LogicValue, std::string>;

// `level` is 1 for the outermost expression.
ValueResult evaluate_expression(const Expression& expression, const LogicValues& variables,
                                size_t level = 1);
std::expected<bool, std::string> compare_values(const LogicValue& left, Compare op,
                                                const LogicValue& right);
// "{name}" takes the named value's text; "{{" and "}}" stand for single braces.
std::expected<std::string, std::string> render_expression_template(std::string_view text,
                                                                   const LogicValues& variables);
// A value as a template shows it: a number in its shortest exact decimal form, without exponent.
std::string logic_value_text(const LogicValue& value);
std::string number_text(double number);

// Everything a run can read now: the trigger fields (the numeric ones as numbers), the short
// names of the "trigger." fields, "var." + the stored and session variables, "local." + the
// run's own, and the outputs of its named steps.
LogicValues run_variables(EngineState& engine, const FireContext& fire, const RunState& run);
// The amount a trigger carries ("amount.value", then "trigger.amount"), trimmed.
std::optional<double> trigger_amount(const std::map<std::string, std::string>& fields);
// A text a run writes into the studio: "{name}" of a run value becomes its text; a name of the
// "var.", "local." or "steps." families that the run lacks is an error; everything else is
// left to the studio's text tokens (dates, times, "{var:name}").
std::expected<std::string, std::string> render_run_text(EngineState& engine,
                                                        std::string_view text,
                                                        const FireContext& fire,
                                                        const RunState& run);
// The run value `name` as a clip-wall tile number (1 to 4294967295).
std::expected<uint32_t, std::string> tile_number_from(EngineState& engine, std::string_view name,
                                                      uint64_t step, const FireContext& fire,
                                                      const RunState& run);

}  // namespace tandra
