#include "automation/engine/runs/put_back.h"

#include <algorithm>
#include <set>

#include "automation/engine/engine_state.h"
#include "automation/engine/runs/run_thread.h"
#include "automation/engine/steps/step_runner.h"
#include "model/rules/step_operations.h"
#include "model/scans/main_program_scene.h"
#include "model/state/model_queries.h"

namespace tandra {

namespace {

using commands::FadeFilterProperty;
using commands::FinishTyping;
using commands::MoveToPlacement;
using commands::RestartItem;
using commands::SetAudio;
using commands::SetFilterEnabled;
using commands::SetFilterProperty;
using commands::SetItemVisible;
using commands::SetProgram;
using commands::SetProgramWith;
using commands::SetProperty;
using commands::TypeText;

const AudioSettings* audio_of(const ModelState& state, const Uuid& source) {
    const auto* found = state.sources.find(source);
    return found && (*found)->audio ? &*(*found)->audio : nullptr;
}

std::optional<Value> property_of(const Source& source, std::string_view key) {
    const Value* value = find_property(source.props, key);
    return value ? std::optional<Value>(*value) : std::nullopt;
}

// The properties a neon sign's colour step may change.
constexpr std::string_view neon_color_keys[] = {"neon_colors", "neon_accents", "neon_palette",
                                                "neon_holiday", "neon_holiday_auto"};

// A layer goes back to its placement, crop and opacity, gliding as `glide` says.
Command placement_restore(const Item& item, uint32_t duration_ms, const Easing& easing) {
    return Command(MoveToPlacement{item.id, item.placement, item.crop, duration_ms, easing,
                                   item.opacity});
}

// A filter's number fades back as it faded; any other value (or none) is set back at once.
Command filter_value_restore(const Filter& filter, const std::string& key, uint32_t duration_ms,
                             const Easing& easing) {
    const Value* value = find_property(filter.props, key);
    if (const double* number = value ? value_if<ValueKind::float_>(*value) : nullptr) {
        return Command(FadeFilterProperty{filter.id, key, *number, duration_ms, easing, std::nullopt});
    }
    return Command(SetFilterProperty{filter.id, key,
                                     value ? std::optional<Value>(*value) : std::nullopt});
}

// The thing a restore command sets, as it stands in `state`.
ExpectedValue current_value(const Command& command, const ModelState& state) {
    if (const auto* visible = std::get_if<SetItemVisible>(&command)) {
        auto found = scene_item_lookup(state, visible->item);
        if (!found) {
            return std::nullopt;
        }
        return Command(SetItemVisible{visible->item, found->item.visible, true});
    }
    if (const auto* program = std::get_if<SetProgram>(&command)) {
        const Uuid* scene = state.program.find(program->canvas);
        if (!scene) {
            return std::nullopt;
        }
        return Command(SetProgram{program->canvas, *scene});
    }
    if (const auto* filter = std::get_if<SetFilterEnabled>(&command)) {
        const Filter* found = find_filter(state, filter->filter);
        if (!found) {
            return std::nullopt;
        }
        return Command(SetFilterEnabled{filter->filter, found->enabled});
    }
    if (const auto* audio = std::get_if<SetAudio>(&command)) {
        const AudioSettings* settings = audio_of(state, audio->source);
        if (!settings) {
            return std::nullopt;
        }
        if (std::holds_alternative<audio_fields::Muted>(audio->field)) {
            return Command(SetAudio{audio->source, AudioField(audio_fields::Muted{settings->muted})});
        }
        if (std::holds_alternative<audio_fields::GainDb>(audio->field)) {
            return Command(
                SetAudio{audio->source, AudioField(audio_fields::GainDb{settings->gain_db})});
        }
        return std::nullopt;
    }
    if (const auto* move = std::get_if<MoveToPlacement>(&command)) {
        auto found = scene_item_lookup(state, move->item);
        if (!found) {
            return std::nullopt;
        }
        return placement_restore(found->item, move->duration_ms, move->easing);
    }
    // A filter's value, whether it goes back by a fade or at once.
    const FadeFilterProperty* fade = std::get_if<FadeFilterProperty>(&command);
    const SetFilterProperty* set = std::get_if<SetFilterProperty>(&command);
    if (fade || set) {
        const Uuid& id = fade ? fade->filter : set->filter;
        const std::string& key = fade ? fade->key : set->key;
        const Filter* found = find_filter(state, id);
        if (!found) {
            return std::nullopt;
        }
        const Value* value = find_property(found->props, key);
        return Command(
            SetFilterProperty{id, key, value ? std::optional<Value>(*value) : std::nullopt});
    }
    if (const auto* property = std::get_if<SetProperty>(&command)) {
        const auto* source = state.sources.find(property->node);
        if (!source) {
            return std::nullopt;
        }
        return Command(SetProperty{property->node, property->key,
                                   property_of(**source, property->key)});
    }
    return std::nullopt;
}

// The first step that touches a thing decides what is recorded for it: its state before the run.
class PutBackSnapshot {
  public:
    explicit PutBackSnapshot(const ModelState& state) : state_(state) {}

    void visit(const Step& step) {
        std::visit([&](const auto& s) { take(s); }, static_cast<const StepVariant&>(step));
    }
    std::vector<Command> commands() && { return std::move(out_); }

  private:
    bool first(std::string_view word, const Uuid& target) {
        return seen_.emplace(std::string(word), target).second;
    }
    void visible(const Uuid& item) {
        if (!first("visible", item)) {
            return;
        }
        if (auto found = scene_item_lookup(state_, item)) {
            out_.push_back(Command(SetItemVisible{item, found->item.visible, true}));
        }
    }
    void filter(const Uuid& id) {
        if (!first("filter", id)) {
            return;
        }
        if (const Filter* found = find_filter(state_, id)) {
            out_.push_back(Command(SetFilterEnabled{id, found->enabled}));
        }
    }
    void property(std::string_view word, const Uuid& node, const std::string& key) {
        if (!first(word, node)) {
            return;
        }
        if (const auto* source = state_.sources.find(node)) {
            out_.push_back(Command(SetProperty{node, key, property_of(**source, key)}));
        }
    }
    void take(const StepSetItemVisible& s) { visible(s.item); }
    void take(const StepToggleItem& s) { visible(s.item); }
    void take(const StepRestartItem& s) { visible(s.item); }
    void take(const StepSetFilterEnabled& s) { filter(s.filter); }
    void take(const StepToggleFilter& s) { filter(s.filter); }
    void take(const StepMoveToFraming& s) {
        if (!first("placement", s.item)) {
            return;
        }
        auto found = scene_item_lookup(state_, s.item);
        if (!found) {
            return;
        }
        // Back the way the framing came: over its own time and feel.
        const Item& item = found->item;
        const auto framing = std::ranges::find(item.framings, s.framing, &Framing::id);
        out_.push_back(framing == item.framings.end()
                           ? placement_restore(item, 0, Easing{})
                           : placement_restore(item, framing->duration_ms, framing->easing));
    }
    void take(const StepFadeFilter& s) {
        if (!first("filter value " + s.key, s.filter)) {
            return;
        }
        if (const Filter* found = find_filter(state_, s.filter)) {
            out_.push_back(filter_value_restore(*found, s.key, s.duration_ms,
                                                s.easing.value_or(FadeFilterProperty{}.easing)));
        }
    }
    void take(const StepNeonColors& s) {
        for (std::string_view key : neon_color_keys) {
            property(key, s.source, std::string(key));
        }
    }
    void take(const StepShowInMirror& s) { property("mirror", s.mirror, "source"); }
    void take(const StepSetText& s) { property("text", s.source, "text"); }
    void take(const StepSetPluginSetting& s) {
        for (const Command& made : out_) {
            const auto* set = std::get_if<SetProperty>(&made);
            if (set && set->node == s.source && set->key == s.key) {
                return;
            }
        }
        if (const auto* source = state_.sources.find(s.source)) {
            out_.push_back(Command(SetProperty{s.source, s.key, property_of(**source, s.key)}));
        }
    }
    void take(const StepSwitchScene&) {
        if (std::exchange(program_recorded_, true)) {
            return;
        }
        const Canvas* canvas = main_canvas(state_);
        if (auto scene = main_program_scene(state_); canvas && scene) {
            out_.push_back(Command(SetProgram{canvas->id, *scene}));
        }
    }
    void take(const StepSetMuted& s) {
        if (!first("muted", s.source)) {
            return;
        }
        if (const AudioSettings* audio = audio_of(state_, s.source)) {
            out_.push_back(Command(SetAudio{s.source, AudioField(audio_fields::Muted{audio->muted})}));
        }
    }
    void take(const StepSetVolume& s) {
        if (!first("volume", s.source)) {
            return;
        }
        if (const AudioSettings* audio = audio_of(state_, s.source)) {
            out_.push_back(
                Command(SetAudio{s.source, AudioField(audio_fields::GainDb{audio->gain_db})}));
        }
    }
    template <typename Other>
    void take(const Other&) {}

    const ModelState& state_;
    std::set<std::pair<std::string, Uuid>> seen_;
    bool program_recorded_ = false;
    std::vector<Command> out_;
};

}  // namespace

std::vector<Command> restore_commands_for(const ModelState& state,
                                          const std::vector<Step>& steps) {
    std::vector<const Step*> all;
    flatten_steps(steps, all);
    PutBackSnapshot snapshot(state);
    for (const Step* step : all) {
        snapshot.visit(*step);
    }
    return std::move(snapshot).commands();
}

std::vector<Command> restore_commands_for(const ModelState& state, const Rule& rule) {
    std::vector<Step> both = rule.steps;
    both.insert(both.end(), rule.else_steps.begin(), rule.else_steps.end());
    return restore_commands_for(state, both);
}

std::vector<ExpectedValue> expected_values_of(const std::vector<Command>& restore,
                                              const ModelState& state) {
    std::vector<ExpectedValue> out;
    out.reserve(restore.size());
    for (const Command& command : restore) {
        out.push_back(current_value(command, state));
    }
    return out;
}

std::vector<Command> unchanged_restores(const std::vector<Command>& restore,
                                        const std::vector<ExpectedValue>& expected,
                                        const ModelState& state) {
    std::vector<Command> kept;
    for (size_t i = 0; i < restore.size(); ++i) {
        const ExpectedValue now = current_value(restore[i], state);
        const ExpectedValue& then = i < expected.size() ? expected[i] : ExpectedValue();
        if (then && !now) {
            continue;  // it existed and is gone
        }
        if (now == then) {
            kept.push_back(restore[i]);
        }
    }
    return kept;
}

std::optional<std::string> apply_put_back(EngineState& engine, const Rule& rule,
                                          uint64_t step_number, std::vector<Command> commands,
                                          const FireContext& context) {
    bool switches = false;
    for (const Command& command : commands) {
        switches = switches || std::holds_alternative<SetProgram>(command) ||
                   std::holds_alternative<SetProgramWith>(command);
    }
    Transaction transaction{rule.name, Origin(origins::Automation{rule.id}), std::move(commands),
                            std::nullopt};
    TransactionResult answer;
    {
        // Held across the exchange: the switch is remembered before its notice is handled.
        auto origins = engine.scene_origins.strict();
        answer = submit_transaction(engine.model, std::move(transaction));
        if (const auto* committed = std::get_if<transaction_results::Committed>(&answer);
            committed && switches) {
            const uint64_t revision = committed->rev;
            std::erase_if(*origins, [&](const auto& entry) {
                return entry.first < revision && revision - entry.first > 511;
            });
            (*origins)[revision] = context;
        }
    }
    if (std::holds_alternative<transaction_results::Committed>(answer)) {
        if (context.put_back) {
            const std::shared_ptr<const ModelState> now = engine_snapshot(engine);
            std::lock_guard lock(context.put_back->lock);
            context.put_back->expected = expected_values_of(context.put_back->restore, *now);
        }
        return std::nullopt;
    }
    if (const auto* rejected = std::get_if<transaction_results::Rejected>(&answer)) {
        return step_failure(step_number, describe_command_error(rejected->error));
    }
    // Nothing came back: nothing to apply, or the model has ended.
    return engine.stopping ? std::optional<std::string>("Studio is closing") : std::nullopt;
}

void record_put_back(EngineState& engine, const ModelState& state, const Rule& rule,
                     std::string label) {
    if (!rule.put_back) {
        return;
    }
    auto record = std::make_shared<PutBackRecord>();
    record->restore = restore_commands_for(state, rule);
    record->expected = expected_values_of(record->restore, state);
    record->label = std::move(label);
    record->leave_user_changes = rule.leave_user_changes;
    auto journal = engine.put_backs.strict();
    (*journal)[rule.id] = std::move(record);
}

void put_back_rule(EngineState& engine, const Uuid& rule, const ModelState& state) {
    cancel_rule_runs(engine, rule);
    std::shared_ptr<PutBackRecord> record;
    {
        auto journal = engine.put_backs.strict();
        auto found = journal->find(rule);
        if (found == journal->end()) {
            return;
        }
        record = std::move(found->second);
        journal->erase(found);
    }
    std::string label;
    {
        std::lock_guard lock(record->lock);
        label = record->label;
    }
    const auto* found = state.rules.find(rule);
    PutBackStart start{rule, found ? (*found)->name : std::string(), std::move(label),
                       std::move(record)};
    std::shared_ptr<EngineState> share = engine.shared_from_this();
    engine.threads.spawn("tandra-automation-putback",
                         [share, start = std::move(start)]() mutable {
                             put_back_thread(share, std::move(start));
                         });
}

std::optional<std::string> unwind_put_backs(EngineState& engine, const Rule& rule,
                                            const FireContext& context, RunState& run) {
    std::optional<std::string> message;
    while (!run.put_back.empty()) {
        PutBackEntry entry = std::move(run.put_back.back());
        run.put_back.pop_back();
        std::vector<Command> kept = entry.restore;
        if (rule.leave_user_changes) {
            kept = unchanged_restores(entry.restore, entry.expected, *engine_snapshot(engine));
        }
        if (kept.empty()) {
            continue;
        }
        if (auto error = apply_put_back(engine, rule, 0, std::move(kept), context)) {
            message = "couldn't put everything back: " + *error;
        }
    }
    return message;
}

}  // namespace tandra
