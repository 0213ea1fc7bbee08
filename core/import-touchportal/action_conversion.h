#pragma once
// One press action of a Touch Portal button turned into a step, a block marker or a note, against
// a snapshot of the open collection.

#include <optional>
#include <string>
#include <string_view>

#include "base/uuid.h"
#include "import-touchportal/action_outcome.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra::touchportal {

// The streaming service's own plug-in: its action and state ids.
inline constexpr std::string_view quillet_start_id = "com.tandra.quillet.start";
inline constexpr std::string_view quillet_stop_id = "com.tandra.quillet.stop";
inline constexpr std::string_view quillet_live_id = "com.tandra.quillet.live";

// `canvas`: the reference canvas (see reference_canvas).
ActionOutcome convert_action(const json::Value& action, const ModelState& model,
                             const std::optional<Uuid>& canvas);

// The action in a few words, for the notes on actions that are not brought over.
std::string describe_action(const json::Value& action);

// The text with its "$" placeholders as the studio's tokens and its braces kept literal.
std::string convert_touch_portal_text(std::string_view text);

}  // namespace tandra::touchportal
