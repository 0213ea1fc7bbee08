#pragma once
// The passes over a whole button after its actions are converted: a slider's tap actions, the
// Move Value words and typing time, advice on habits the studio does differently, and the
// "hides, waits, switches, then shows" pattern proposed as one Layer by layer switch.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "import-touchportal/action_outcome.h"
#include "import-touchportal/button_report.h"
#include "import-touchportal/touch_portal_page.h"
#include "model/state/model_state.h"

namespace tandra::touchportal {

struct SliderPassed {
    std::vector<ActionOutcome> outcomes;
    std::vector<ImportNote> notes;
    uint32_t removed = 0;  // scene switches taken out
};
SliderPassed slider_pass(const TouchPortalButton& button, const ModelState& model,
                         std::vector<ActionOutcome> outcomes);

struct MoveValuePassed {
    std::vector<ActionOutcome> outcomes;
    std::vector<ImportNote> timing_notes;
};
MoveValuePassed move_value_pass(const TouchPortalButton& button, const ModelState& model,
                                std::vector<ActionOutcome> outcomes);

// Date placeholders, the streaming service's stop, state looks and a leftover scene switch.
std::vector<ImportNote> button_advice(const TouchPortalButton& button,
                                      const std::vector<std::string>& slider_tap_scenes);

struct LayerByLayerProposal {
    std::vector<Step> steps;
    ImportNote note;
};
std::optional<LayerByLayerProposal> layer_by_layer_proposal(const TouchPortalButton& button,
                                                    const ModelState& model,
                                                    const std::vector<Step>& steps);

}  // namespace tandra::touchportal
