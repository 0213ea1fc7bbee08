#pragma once
// Filter switches of a Touch Portal page resolved against the collection: a filter of ours, a
// framing or a typing automation an earlier import made of the other studio's filters, or the
// layer setting that freezes on air.

#include <optional>
#include <string_view>

#include "base/uuid.h"
#include "import-touchportal/action_outcome.h"
#include "json/value.h"
#include "model/records/values/persisted_enums.h"
#include "model/state/model_state.h"

namespace tandra::touchportal {

ActionOutcome resolve_filter_action(const ModelState& model, const std::optional<Uuid>& canvas,
                                    std::string_view source, std::string_view filter, Switch mode);

// The words the other studio's plug-in sets on a Move Value filter.
ActionOutcome move_value_words(const ModelState& model, const json::Value& action);

// The first rule (id order) imported as "OBS Move Value: <filter> on <source>" (loosely) whose
// steps set a text.
std::optional<Uuid> find_move_value_rule(const ModelState& model, std::string_view source,
                                         std::string_view filter);

}  // namespace tandra::touchportal
