#include "import-touchportal/page_scans.h"

#include <array>
#include <string_view>

#include "import-touchportal/action_conversion.h"
#include "model/state/model_queries.h"

namespace tandra::touchportal {
namespace {

struct DateTimeValue {
    std::string_view name;
    std::string_view example;
};

constexpr std::array<DateTimeValue, 5> date_time_values{{
    {"$date_us_numeric", "10/02/2026"},
    {"$date_reversed_numeric", "02-10-2026"},
    {"$time_12h", "05:07 PM"},
    {"$time_24h", "17:07"},
    {"$CurrentSecond2Digits", "09"},
}};

bool touches(const std::vector<Step>& steps, const ModelState& model,
             const std::set<Uuid>& scenes) {
    for (const Step& step : steps) {
        const auto* visible = std::get_if<StepSetItemVisible>(&step);
        if (visible == nullptr) {
            continue;
        }
        const std::optional<LocatedItem> found = scene_item_lookup(model, visible->item);
        if (found && scenes.contains(found->location.scene)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> slider_scene_targets(const std::vector<TouchPortalButton>& buttons) {
    std::vector<std::string> scenes;
    for (const TouchPortalButton& button : buttons) {
        if (button.slider_actions.empty()) {
            continue;
        }
        for (const json::Value& action : button.actions) {
            if (action_text(action, "KEY_TYPE") == "OBS_SCENE_SELECTION_ACTION") {
                scenes.push_back(action_text(action, "KEY_SCENE_VALUE"));
            }
        }
    }
    return scenes;
}

std::vector<std::string> date_time_value_notes(const std::vector<std::string>& texts) {
    std::vector<std::string> notes;
    for (const DateTimeValue& value : date_time_values) {
        for (const std::string& text : texts) {
            if (text.find(value.name) != std::string::npos) {
                notes.push_back(std::string(value.name) + " as " +
                                convert_touch_portal_text(value.name) + " (" +
                                std::string(value.example) + ")");
                break;
            }
        }
    }
    return notes;
}

bool visibility_steps_touch_scenes(const std::vector<Step>& first, const std::vector<Step>& second,
                                   const ModelState& model, const std::set<Uuid>& scenes) {
    return touches(first, model, scenes) || touches(second, model, scenes);
}

std::vector<Command> create_rule_commands(const std::vector<ChosenProposal>& chosen,
                                          const std::vector<ButtonProposal>& proposals) {
    std::vector<Command> commands;
    for (const ChosenProposal& choice : chosen) {
        if (choice.index >= proposals.size()) {
            continue;
        }
        const ButtonProposal& proposal = proposals[choice.index];
        commands.emplace_back(commands::CreateRule{
            choice.alternative && proposal.explicit_rule ? *proposal.explicit_rule
                                                         : proposal.rule});
    }
    return commands;
}

}  // namespace tandra::touchportal
