#include "import-touchportal/button_passes.h"

#include <algorithm>
#include <map>

#include "base/unicode.h"
#include "import-touchportal/action_conversion.h"
#include "import-touchportal/collection_lookups.h"
#include "import-touchportal/page_scans.h"

namespace tandra::touchportal {
namespace {

const Step* step_of(const ActionOutcome& outcome) {
    const auto* made = std::get_if<outcomes::MadeStep>(&outcome);
    return made != nullptr ? &made->step : nullptr;
}

void gather_texts(const json::Value& value, std::vector<std::string>& out) {
    if (const std::string* text = value.if_string()) {
        out.push_back(*text);
    } else if (const json::Array* list = value.if_array()) {
        for (const json::Value& element : *list) {
            gather_texts(element, out);
        }
    } else if (const json::Object* object = value.if_object()) {
        for (const auto& [key, element] : *object) {
            gather_texts(element, out);
        }
    }
}

bool is_hide(const Step& step) {
    const auto* visible = std::get_if<StepSetItemVisible>(&step);
    return visible != nullptr && !visible->visible;
}

bool is_show(const Step& step) {
    const auto* visible = std::get_if<StepSetItemVisible>(&step);
    return visible != nullptr && visible->visible;
}

bool may_stand_among_hides(const Step& step) {
    return is_hide(step) || std::holds_alternative<StepMoveToFraming>(step) ||
           std::holds_alternative<StepSetFilterEnabled>(step) ||
           std::holds_alternative<StepWait>(step) ||
           std::holds_alternative<StepToggleFilter>(step) ||
           std::holds_alternative<StepSetMuted>(step) ||
           std::holds_alternative<StepSetVolume>(step) ||
           std::holds_alternative<StepOutput>(step) ||
           std::holds_alternative<StepSetVariable>(step);
}

// Every scene that a layer of the collection shows: groups and nested scenes.
std::set<Uuid> shown_scenes(const ModelState& model) {
    std::set<Uuid> scenes;
    for (const auto& [id, scene] : model.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& layer : layout.items) {
                if (std::optional<Uuid> shown = layer_scene(layer)) {
                    scenes.insert(*shown);
                }
            }
        }
    }
    return scenes;
}

}  // namespace

SliderPassed slider_pass(const TouchPortalButton& button, const ModelState& model,
                         std::vector<ActionOutcome> outcomes) {
    SliderPassed out;
    for (ActionOutcome& outcome : outcomes) {
        const Step* step = step_of(outcome);
        if (step != nullptr && std::holds_alternative<StepSwitchScene>(*step)) {
            ++out.removed;
        } else {
            out.outcomes.push_back(std::move(outcome));
        }
    }
    if (out.removed > 0) {
        out.notes.push_back(ImportNote{
            button.name, "this slider's tap action also switches scene; probably unintended, skipped",
            NoteKind::skipped});
    }
    std::vector<std::string> sources;
    for (const json::Value& action : button.slider_actions) {
        if (action_text(action, "KEY_TYPE") == "OBS_SET_SOURCE_VOLUME_V2_ACTION") {
            sources.push_back(action_text(action, "kS"));
        }
    }
    if (!sources.empty()) {
        const auto existing = std::ranges::find_if(sources, [&](const std::string& name) {
            return find_source_by_name(model, name).has_value();
        });
        const std::string& named = existing != sources.end() ? *existing : sources.front();
        out.notes.push_back(ImportNote{
            button.name,
            "the slider is " + named +
                "'s volume: use the Tandra plugin's volume slider (audio.volume) for it",
            NoteKind::suggestion});
        for (const std::string& name : sources) {
            if (!find_source_by_name(model, name)) {
                out.notes.push_back(
                    ImportNote{button.name, "source \"" + name + "\"", NoteKind::unmapped});
            }
        }
    }
    return out;
}

MoveValuePassed move_value_pass(const TouchPortalButton& button, const ModelState& model,
                                std::vector<ActionOutcome> outcomes) {
    MoveValuePassed out;
    std::map<Uuid, std::string> words;
    std::optional<std::pair<std::string, uint64_t>> pending;  // label, milliseconds
    for (size_t i = 0; i < outcomes.size(); ++i) {
        ActionOutcome& outcome = outcomes[i];
        if (auto* typed = std::get_if<outcomes::MoveValueWords>(&outcome)) {
            const bool runs_later =
                std::any_of(outcomes.begin() + i + 1, outcomes.end(), [&](const ActionOutcome& o) {
                    const auto* run = std::get_if<outcomes::MoveValueRun>(&o);
                    return run != nullptr && run->rule == typed->rule;
                });
            if (runs_later) {
                words[typed->rule] = typed->words;
                out.outcomes.emplace_back(outcomes::WordsMerged{});
            } else {
                out.outcomes.push_back(note(
                    NoteKind::unsupported,
                    "the words Move Value " + typed->label +
                        " types next: nothing in this button turns it on, and Studio's Move Value "
                        "automation types its own"));
            }
            continue;
        }
        if (auto* run = std::get_if<outcomes::MoveValueRun>(&outcome)) {
            const auto rule = model.rules.find(run->rule);
            if (rule == nullptr) {
                out.outcomes.emplace_back(outcomes::Nothing{});
                continue;
            }
            std::vector<Step> steps = (*rule)->steps;
            uint64_t duration = 0;
            for (Step& step : steps) {
                if (auto* text = std::get_if<StepSetText>(&step)) {
                    if (const auto found = words.find(run->rule); found != words.end()) {
                        text->text = found->second;
                    }
                    duration += text->typing_ms;
                } else if (const auto* pause = std::get_if<StepWait>(&step)) {
                    duration += pause->ms;
                }
            }
            pending = duration > 0 ? std::optional(std::pair(run->label, duration)) : std::nullopt;
            out.outcomes.emplace_back(outcomes::InlineSteps{std::move(steps)});
            continue;
        }
        const Step* step = step_of(outcome);
        if (pending && step != nullptr && std::holds_alternative<StepWait>(*step)) {
            const uint64_t wanted = std::get<StepWait>(*step).ms;
            if (pending->second < wanted) {
                out.outcomes.push_back(
                    made(StepWait{uint32_t(wanted - pending->second), std::nullopt}));
                pending.reset();
            } else {
                out.outcomes.emplace_back(outcomes::WordsMerged{});
                pending->second -= wanted;
                if (pending->second == 0) {
                    pending.reset();
                }
            }
            continue;
        }
        const bool moves_on = step != nullptr || std::holds_alternative<outcomes::IfOpen>(outcome) ||
                              std::holds_alternative<outcomes::Else>(outcome) ||
                              std::holds_alternative<outcomes::EndIf>(outcome);
        if (pending && moves_on) {
            out.timing_notes.push_back(ImportNote{
                button.name,
                "Move Value " + pending->first +
                    " types before the next steps run here (in OBS it typed alongside them), so "
                    "they start " +
                    std::to_string(pending->second) + " ms later than in Touch Portal",
                NoteKind::check});
            pending.reset();
        }
        out.outcomes.push_back(std::move(outcome));
    }
    return out;
}

std::vector<ImportNote> button_advice(const TouchPortalButton& button,
                                      const std::vector<std::string>& slider_tap_scenes) {
    std::vector<ImportNote> notes;
    std::vector<std::string> texts;
    for (const json::Value& action : button.actions) {
        if (!action_switched_off(action)) {
            gather_texts(action, texts);
        }
    }
    const std::vector<std::string> dates = date_time_value_notes(texts);
    if (!dates.empty()) {
        std::string joined;
        for (const std::string& one : dates) {
            joined += (joined.empty() ? "" : ", ") + one;
        }
        notes.push_back(ImportNote{
            button.name,
            "uses " + joined +
                ": Touch Portal doesn't publish its exact format, so check the date format after "
                "import (compare a name Studio saves with one Touch Portal saved)",
            NoteKind::check});
    }
    for (const json::Value& action : button.actions) {
        if (action_switched_off(action) || action_text(action, "kID") != quillet_stop_id) {
            continue;
        }
        const json::Value* confirm = plugin_value(action, "confirm");
        if (confirm == nullptr || confirm->if_string() == nullptr ||
            *confirm->if_string() != "Stop immediately") {
            notes.push_back(ImportNote{
                button.name,
                "Quillet's stop here waits for a second press within 2 s; the automation's end "
                "stream stops at once. To keep a stray press from ending the stream, use the "
                "Tandra plugin's \"Go live or end stream (toggle)\" (stream.toggle), whose ending "
                "needs \"I'm sure\"",
                NoteKind::check});
            break;
        }
    }
    std::vector<std::string> states;
    for (const json::Value& event : button.events) {
        const std::string id = action_text(event, "KEY_STATE_ID");
        std::string state;
        if (id == "STATE_ID_ON_OBS_STREAMING_STATE" || id == quillet_live_id) {
            state = "Live (stream.live)";
        } else if (id == "STATE_ID_ON_OBS_RECORDING_STATE") {
            state = "Recording (record.recording)";
        }
        if (!state.empty() && std::ranges::find(states, state) == states.end()) {
            states.push_back(state);
        }
    }
    for (const std::string& state : states) {
        notes.push_back(ImportNote{
            button.name,
            "its look follows whether Studio is " +
                std::string(state.starts_with("Live") ? "live" : "recording") +
                ": in the Tandra plugin, change it on the state " + state,
            NoteKind::suggestion});
    }
    if (button.slider_actions.empty()) {
        std::vector<const json::Value*> left;
        for (const json::Value& action : button.actions) {
            if (!action_switched_off(action) &&
                !(action_text(action, "KEY_TYPE") == "PLUGIN_ACTION" &&
                  action_text(action, "kID").ends_with("action.sceneSelect"))) {
                left.push_back(&action);
            }
        }
        if (left.size() == 1 &&
            action_text(*left.front(), "KEY_TYPE") == "OBS_SCENE_SELECTION_ACTION") {
            const std::string scene = action_text(*left.front(), "KEY_SCENE_VALUE");
            const bool tapped = std::ranges::find(slider_tap_scenes, scene) != slider_tap_scenes.end();
            if (tapped && to_lower(button.name).find(to_lower(trim_white_space(scene))) ==
                              std::string::npos) {
                notes.push_back(ImportNote{
                    button.name,
                    "this button only switches to \"" + scene +
                        "\", as the sliders' leftover taps do; probably left over too (brought "
                        "over unchecked)",
                    NoteKind::suggestion});
            }
        }
    }
    return notes;
}

std::optional<LayerByLayerProposal> layer_by_layer_proposal(const TouchPortalButton& button,
                                                    const ModelState& model,
                                                    const std::vector<Step>& steps) {
    const auto is_switch = [](const Step& step) {
        return std::holds_alternative<StepSwitchScene>(step);
    };
    if (std::ranges::count_if(steps, is_switch) != 1) {
        return std::nullopt;
    }
    const size_t at = size_t(std::ranges::find_if(steps, is_switch) - steps.begin());
    size_t hide_start = at;
    while (hide_start > 0 && may_stand_among_hides(steps[hide_start - 1])) {
        --hide_start;
    }
    size_t show_end = at + 1;
    while (show_end < steps.size() &&
           (std::holds_alternative<StepWait>(steps[show_end]) || is_show(steps[show_end]))) {
        ++show_end;
    }
    const std::vector<Step> hides(steps.begin() + hide_start, steps.begin() + at);
    const std::vector<Step> shows(steps.begin() + at + 1, steps.begin() + show_end);
    const bool hidden = std::ranges::any_of(hides, is_hide);
    const bool waited = std::ranges::any_of(hides, [](const Step& step) {
        const auto* pause = std::get_if<StepWait>(&step);
        return pause != nullptr && pause->ms >= 200;
    });
    if (!hidden || !waited || !std::ranges::any_of(shows, is_show)) {
        return std::nullopt;
    }
    const bool nested = visibility_steps_touch_scenes(hides, shows, model, shown_scenes(model));
    LayerByLayer kind;
    kind.nested = nested;
    Transition transition;
    transition.kind = kind;
    LayerByLayerProposal out;
    out.steps.assign(steps.begin(), steps.begin() + hide_start);
    for (const Step& step : hides) {
        if (!is_hide(step) && !std::holds_alternative<StepWait>(step)) {
            out.steps.push_back(step);
        }
    }
    out.steps.emplace_back(StepSwitchScene{std::get<StepSwitchScene>(steps[at]).scene, transition});
    out.steps.insert(out.steps.end(), steps.begin() + show_end, steps.end());
    out.note = ImportNote{
        button.name,
        nested ? "hides, waits, switches, then shows: proposed as one switch with Layer by layer, "
                 "playing the layers inside groups and nested scenes one by one as the steps did "
                 "(each plays its own hide and show, the switch waits for them); the button's own "
                 "steps are kept as the alternative"
               : "hides, waits, switches, then shows: proposed as one switch with Layer by layer "
                 "(each layer plays its own hide and show, the switch waits for them); the "
                 "button's own steps are kept as the alternative",
        NoteKind::suggestion};
    return out;
}

}  // namespace tandra::touchportal
