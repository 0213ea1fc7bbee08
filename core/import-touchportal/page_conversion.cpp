#include "import-touchportal/page_conversion.h"

#include <algorithm>

#include "base/unicode.h"
#include "import-touchportal/action_conversion.h"
#include "import-touchportal/button_passes.h"
#include "import-touchportal/collection_lookups.h"
#include "model/records/values/new_id.h"
#include "model/rules/step_operations.h"

namespace tandra::touchportal {
namespace {

bool counts_toward_total(const ActionOutcome& outcome) {
    return !std::holds_alternative<outcomes::IfOpen>(outcome) &&
           !std::holds_alternative<outcomes::Else>(outcome) &&
           !std::holds_alternative<outcomes::EndIf>(outcome) &&
           !std::holds_alternative<outcomes::Nothing>(outcome) &&
           !std::holds_alternative<outcomes::Covered>(outcome);
}

bool counts_as_mapped(const ActionOutcome& outcome) {
    return std::holds_alternative<outcomes::MadeStep>(outcome) ||
           std::holds_alternative<outcomes::WordsMerged>(outcome) ||
           std::holds_alternative<outcomes::InlineSteps>(outcome);
}

// The If blocks of a button: open blocks on a stack over the button's top level.
class BlockBuilder {
  public:
    BlockBuilder() : blocks_(1) {}

    void add(Step step) {
        Block& top = blocks_.back();
        (top.in_else ? top.otherwise : top.then).push_back(std::move(step));
    }
    void open(Condition test) { blocks_.push_back(Block{std::move(test), {}, {}, false}); }
    void otherwise() {
        if (blocks_.size() > 1) {
            blocks_.back().in_else = true;
        }
    }
    void close() {
        if (blocks_.size() > 1) {
            Block done = std::move(blocks_.back());
            blocks_.pop_back();
            if (!done.then.empty() || !done.otherwise.empty()) {
                add(StepIf{std::move(done.test), std::move(done.then), std::move(done.otherwise)});
            }
        }
    }
    std::vector<Step> finish() {
        while (blocks_.size() > 1) {
            close();
        }
        return std::move(blocks_.front().then);
    }

  private:
    struct Block {
        Condition test;
        std::vector<Step> then;
        std::vector<Step> otherwise;
        bool in_else = false;
    };
    std::vector<Block> blocks_;
};

std::vector<Step> build_steps(std::vector<ActionOutcome>& outcomes) {
    BlockBuilder blocks;
    for (ActionOutcome& outcome : outcomes) {
        if (auto* made = std::get_if<outcomes::MadeStep>(&outcome)) {
            blocks.add(std::move(made->step));
        } else if (auto* steps = std::get_if<outcomes::InlineSteps>(&outcome)) {
            for (Step& step : steps->steps) {
                blocks.add(std::move(step));
            }
        } else if (auto* opened = std::get_if<outcomes::IfOpen>(&outcome)) {
            blocks.open(std::move(opened->test));
        } else if (std::holds_alternative<outcomes::Else>(outcome)) {
            blocks.otherwise();
        } else if (std::holds_alternative<outcomes::EndIf>(outcome)) {
            blocks.close();
        }
    }
    return blocks.finish();
}

// Nothing but waits and ifs, or nothing at all.
bool does_nothing(const std::vector<Step>& steps) {
    std::vector<const Step*> all;
    flatten_steps(steps, all);
    return std::ranges::all_of(all, [](const Step* step) {
        return std::holds_alternative<StepWait>(*step) || std::holds_alternative<StepIf>(*step);
    });
}

Rule draft(std::string name, std::vector<Step> steps, const std::string& origin) {
    Rule rule;
    rule.id = new_id();
    rule.name = std::move(name);
    rule.enabled = true;
    rule.trigger = TriggerManual{};
    rule.steps = std::move(steps);
    rule.concurrency = Concurrency::restart;
    rule.put_back = false;
    rule.leave_user_changes = true;
    rule.imported_from = origin;
    return rule;
}

std::string free_rule_name(const std::string& wanted, std::vector<std::string>& taken) {
    std::string name = wanted;
    for (uint32_t n = 2; std::ranges::find(taken, to_lower(name)) != taken.end(); ++n) {
        name = wanted + " " + std::to_string(n);
    }
    taken.push_back(to_lower(name));
    return name;
}

}  // namespace

PageImport convert_touch_portal_page(const TouchPortalPage& page, const ModelState& model) {
    PageImport out;
    out.page = page.title;
    const std::optional<Uuid> canvas = reference_canvas(model);
    std::vector<std::string> taken;
    for (const auto& [id, rule] : model.rules) {
        taken.push_back(to_lower(rule->name));
    }
    const std::vector<std::string> tap_scenes = slider_scene_targets(page.buttons);

    for (const TouchPortalButton& button : page.buttons) {
        std::vector<ActionOutcome> outcomes;
        for (const json::Value& action : button.actions) {
            outcomes.push_back(action_switched_off(action)
                                   ? note(NoteKind::skipped,
                                          describe_action(action) + " (turned off in Touch Portal)")
                                   : convert_action(action, model, canvas));
        }
        uint32_t total = uint32_t(std::ranges::count_if(outcomes, counts_toward_total));
        std::vector<ImportNote> notes;
        if (!button.slider_actions.empty()) {
            SliderPassed slid = slider_pass(button, model, std::move(outcomes));
            outcomes = std::move(slid.outcomes);
            total -= std::min(total, slid.removed);
            notes = std::move(slid.notes);
        }
        MoveValuePassed moved = move_value_pass(button, model, std::move(outcomes));
        outcomes = std::move(moved.outcomes);
        std::vector<std::string> covered;
        for (const ActionOutcome& outcome : outcomes) {
            if (const auto* told = std::get_if<outcomes::Note>(&outcome)) {
                notes.push_back(ImportNote{button.name, told->message, told->kind});
            } else if (const auto* done = std::get_if<outcomes::Covered>(&outcome)) {
                if (std::ranges::find(covered, done->message) == covered.end()) {
                    covered.push_back(done->message);
                    notes.push_back(ImportNote{button.name, done->message, NoteKind::covered});
                }
            }
        }
        std::ranges::move(moved.timing_notes, std::back_inserter(notes));
        std::ranges::move(button_advice(button, tap_scenes), std::back_inserter(notes));
        const uint32_t mapped = uint32_t(std::ranges::count_if(outcomes, counts_as_mapped));
        std::vector<Step> steps = build_steps(outcomes);
        if (does_nothing(steps)) {
            out.empty.push_back(button.name);
            std::ranges::move(notes, std::back_inserter(out.notes));
            continue;
        }
        const std::string origin = "Touch Portal: " + page.title + " (" +
                                   std::to_string(button.row + 1) + "-" +
                                   std::to_string(button.column + 1) + ")";
        const std::string name = free_rule_name(button.name, taken);
        ButtonProposal proposal;
        proposal.button = button.name;
        proposal.position =
            std::to_string(button.row + 1) + "-" + std::to_string(button.column + 1);
        proposal.mapped = mapped;
        proposal.total = total;
        if (std::optional<LayerByLayerProposal> switched =
                layer_by_layer_proposal(button, model, steps)) {
            proposal.rule = draft(name, std::move(switched->steps), origin);
            proposal.explicit_rule = draft(name, std::move(steps), origin);
            notes.push_back(std::move(switched->note));
        } else {
            proposal.rule = draft(name, std::move(steps), origin);
        }
        proposal.unchecked = std::ranges::any_of(notes, [](const ImportNote& one) {
            return one.message.find("probably left over too") != std::string::npos;
        });
        out.proposals.push_back(std::move(proposal));
        std::ranges::move(notes, std::back_inserter(out.notes));
    }
    return out;
}

std::vector<std::string> unmapped_messages(const PageImport& import) {
    std::vector<std::string> messages;
    for (const ImportNote& one : import.notes) {
        if (one.kind == NoteKind::unmapped &&
            std::ranges::find(messages, one.message) == messages.end()) {
            messages.push_back(one.message);
        }
    }
    return messages;
}

Result<json::Value> page_import_to_json(const PageImport& import) {
    json::Array proposals;
    for (const ButtonProposal& proposal : import.proposals) {
        proposals.push_back(TRY(button_proposal_to_json(proposal)));
    }
    json::Array notes;
    for (const ImportNote& one : import.notes) {
        notes.push_back(button_note_to_json(one));
    }
    json::Array empty;
    for (const std::string& name : import.empty) {
        empty.emplace_back(name);
    }
    json::Array unmapped;
    for (std::string& message : unmapped_messages(import)) {
        unmapped.emplace_back(std::move(message));
    }
    return json::Value(json::Object{{"empty", json::Value(std::move(empty))},
                                    {"notes", json::Value(std::move(notes))},
                                    {"page", json::Value(import.page)},
                                    {"proposals", json::Value(std::move(proposals))},
                                    {"unmapped", json::Value(std::move(unmapped))}});
}

std::vector<ChosenProposal> read_choices(const json::Value& choices) {
    std::vector<ChosenProposal> chosen;
    const json::Array* list = choices.if_array();
    if (list == nullptr) {
        return chosen;
    }
    for (const json::Value& element : *list) {
        const json::Value* index = element.is_object() ? element.find("index") : nullptr;
        const auto* number = index != nullptr ? std::get_if<uint64_t>(&index->data) : nullptr;
        if (number == nullptr) {
            continue;
        }
        const json::Value* alternative = element.find("explicit");
        chosen.push_back(ChosenProposal{
            *number, alternative != nullptr && alternative->if_bool() != nullptr &&
                         *alternative->if_bool()});
    }
    return chosen;
}

std::optional<Transaction> chosen_rules_transaction(const PageImport& import,
                                                    const std::vector<ChosenProposal>& chosen) {
    std::vector<Command> commands = create_rule_commands(chosen, import.proposals);
    if (commands.empty()) {
        return std::nullopt;
    }
    return Transaction{"Import from Touch Portal (" + import.page + ")", origins::Ui{},
                       std::move(commands), std::nullopt};
}

}  // namespace tandra::touchportal
