#pragma once
// Putting a saved still picture into the collection. The automation's still step and the
// remote-control still action take the picture and save the file themselves, then apply the
// plan's commands as one edit. The checks also serve whoever takes a still, before it is taken.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "model/commands/command.h"
#include "model/state/model_state.h"
#include "model/records/automation/shot.h"
#include "model/records/automation/still_into.h"

namespace tandra {

// Nothing when the shot can be frozen into a still of this collection, else the reason.
std::optional<std::string> check_ref_in_collection(const ModelState& state, const Shot& shot);

// Nothing when the target can take a still in this collection, else the reason.
std::optional<std::string> check_still_into(const ModelState& state, const StillInto& into);

struct StillPlan {
    std::vector<Command> commands;
    Uuid source;  // the picture source that shows the still
    friend bool operator==(const StillPlan&, const StillPlan&) = default;
};

// The commands that show the still file at `path`: an existing picture source pointed at it, or
// a new picture source in a new layer. A new layer of a source's still takes the placement and
// crop of the topmost layer of the target scene that shows that source (directly or through a
// mirror-like source), so the still covers what it froze; a program or scene still covers the
// canvas. Nothing is applied here.
std::expected<StillPlan, std::string> plan_still(const ModelState& state, const Shot& shot,
                                                 std::string_view path, const StillInto& into);

}  // namespace tandra
