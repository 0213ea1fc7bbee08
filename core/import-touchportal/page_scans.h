#pragma once
// Questions asked of a whole page and of the proposals: the scenes the sliders' taps switch to,
// the date and time values a button uses, whether shows and hides act inside given scenes, and
// the commands that add the chosen proposals.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "import-touchportal/button_report.h"
#include "import-touchportal/touch_portal_page.h"
#include "model/commands/command.h"
#include "model/state/model_state.h"

namespace tandra::touchportal {

// The "KEY_SCENE_VALUE" of every scene selection among the press actions of the buttons that
// have slider actions, in page order, repeats kept.
std::vector<std::string> slider_scene_targets(const std::vector<TouchPortalButton>& buttons);

// "<value> as <studio text> (<example>)" for each date or time value the texts use, in the
// table's order.
std::vector<std::string> date_time_value_notes(const std::vector<std::string>& texts);

// Whether a show or hide among the steps acts on a layer held by one of the scenes.
bool visibility_steps_touch_scenes(const std::vector<Step>& first, const std::vector<Step>& second,
                                   const ModelState& model, const std::set<Uuid>& scenes);

struct ChosenProposal {
    uint64_t index = 0;
    bool alternative = false;
};
// One "create_rule" a usable choice, in the choice's order; an index past the proposals is
// skipped.
std::vector<Command> create_rule_commands(const std::vector<ChosenProposal>& chosen,
                                          const std::vector<ButtonProposal>& proposals);

}  // namespace tandra::touchportal
