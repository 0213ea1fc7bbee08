#include "automation/engine/automation_loop.h"

#include <vector>

#include "automation/engine/engine_state.h"
#include "automation/engine/runs/rule_firing.h"
#include "automation/engine/runs/switch_record.h"
#include "automation/variables/session_variables.h"
#include "model/state/model_queries.h"

namespace tandra {

namespace {

// How often the thread looks at the engine's stop while no notice comes.
constexpr auto stop_check = std::chrono::milliseconds(100);

std::optional<Uuid> program_on(const ModelState& state, const std::optional<Uuid>& canvas) {
    if (!canvas) {
        return std::nullopt;
    }
    const Uuid* scene = state.program.find(*canvas);
    return scene ? std::optional<Uuid>(*scene) : std::nullopt;
}

std::string scene_name(const ModelState& state, const Uuid& scene) {
    const auto* found = state.scenes.find(scene);
    return found ? std::string((*found)->name.text()) : std::string();
}

struct Found {
    std::vector<std::pair<Uuid, bool>> visibility;
    std::vector<Uuid> program;
};

void fire_changes(AutomationThreadState& self, const Found& found, const FireContext& origin) {
    EngineState& engine = *self.engine;
    if (!found.visibility.empty()) {
        const std::shared_ptr<const ModelState> state = engine_snapshot(engine);
        for (const auto& [layer, visible] : found.visibility) {
            const std::string name = layer_name_for(*state, layer);
            if (visible) {
                fire_layer_shown_rules(engine, *state, layer, name + " was shown", origin);
            } else {
                fire_layer_hidden_rules(engine, *state, layer, name + " was hidden", origin);
            }
        }
    }
    if (found.program.empty()) {
        return;
    }
    const std::shared_ptr<const ModelState> state = engine_snapshot(engine);
    if (self.main_canvas) {
        const Uuid to = found.program.back();
        const Uuid from = self.program.value_or(to);
        note_program_switch(engine, *state, *self.main_canvas, from, to, std::nullopt);
        set_current_scene_name(scene_name(*state, to));
    }
    for (const Uuid& scene : found.program) {
        if (self.program && *self.program == scene) {
            continue;
        }
        const std::shared_ptr<const ModelState> now = engine_snapshot(engine);
        if (self.program) {
            const Uuid left = *self.program;
            for (const auto& [id, rule] : now->rules) {
                const auto* on = std::get_if<TriggerSceneOnAir>(&rule->trigger);
                if (on && on->while_on_air && on->scene == left) {
                    cancel_rule_runs(engine, id);
                }
            }
            fire_scene_off_air_rules(engine, *now, left, scene_name(*now, left) + " went off air",
                                     origin);
        }
        fire_scene_on_air_rules(engine, *now, scene, scene_name(*now, scene) + " went on air",
                                origin);
        self.program = scene;
    }
}

void handle(AutomationThreadState& self, const CoreEvents& changes) {
    if (changes.rev <= self.start_revision) {
        return;
    }
    FireContext origin;
    {
        auto origins = self.engine->scene_origins.strict();
        if (auto found = origins->find(changes.rev); found != origins->end()) {
            origin = std::move(found->second);
            origins->erase(found);
        }
    }
    Found found;
    std::vector<Uuid> recheck;
    std::vector<Uuid> rules_changed;
    for (const ChangeEvent& event : changes.events) {
        if (const auto* removed = std::get_if<ItemRemovedEvent>(&event)) {
            self.visibility.erase(removed->item);
        } else if (const auto* shown = std::get_if<ItemVisibilityChangedEvent>(&event)) {
            auto [known, inserted] = self.visibility.try_emplace(shown->item, shown->visible);
            if (inserted || known->second != shown->visible) {
                known->second = shown->visible;
                found.visibility.emplace_back(shown->item, shown->visible);
            }
        } else if (const auto* added = std::get_if<ItemAddedEvent>(&event)) {
            recheck.push_back(added->item);
        } else if (const auto* changed = std::get_if<ItemChangedEvent>(&event)) {
            recheck.push_back(changed->item);
        } else if (const auto* rule = std::get_if<RuleChangedEvent>(&event)) {
            rules_changed.push_back(rule->id);
        } else if (const auto* program = std::get_if<ProgramChangedEvent>(&event)) {
            if (self.main_canvas && program->canvas == *self.main_canvas) {
                found.program.push_back(program->scene);
            }
        }
    }
    if (!rules_changed.empty()) {
        // A rule deleted or switched off ends the runs it has going.
        const std::shared_ptr<const ModelState> state = engine_snapshot(*self.engine);
        for (const Uuid& id : rules_changed) {
            const auto* rule = state->rules.find(id);
            if (!rule || !(*rule)->enabled) {
                cancel_rule_runs(*self.engine, id);
            }
        }
    }
    if (!recheck.empty()) {
        const std::shared_ptr<const ModelState> state = engine_snapshot(*self.engine);
        for (const Uuid& id : recheck) {
            auto item = scene_item_lookup(*state, id);
            if (!item) {
                continue;
            }
            auto [known, inserted] = self.visibility.try_emplace(id, item->item.visible);
            if (!inserted && known->second != item->item.visible) {
                known->second = item->item.visible;
                found.visibility.emplace_back(id, item->item.visible);
            }
        }
    }
    fire_changes(self, found, origin);
}

void resync(AutomationThreadState& self) {
    const std::shared_ptr<const ModelState> state = engine_snapshot(*self.engine);
    Found found;
    if (auto scene = program_on(*state, self.main_canvas)) {
        found.program.push_back(*scene);
    }
    std::map<Uuid, bool> fresh = layer_visibility_map(*state);
    for (const auto& [id, visible] : fresh) {
        auto known = self.visibility.find(id);
        if (known != self.visibility.end() && known->second != visible) {
            found.visibility.emplace_back(id, visible);
        }
    }
    self.visibility = std::move(fresh);
    fire_changes(self, found, FireContext{});
}

}  // namespace

std::map<Uuid, bool> layer_visibility_map(const ModelState& state) {
    std::map<Uuid, bool> out;
    for (const auto& [id, scene] : state.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                out.emplace(item.id, item.visible);
            }
        }
    }
    return out;
}

std::string layer_name_for(const ModelState& state, const Uuid& layer) {
    auto found = scene_item_lookup(state, layer);
    if (!found) {
        return {};
    }
    if (found->item.label && !found->item.label->empty()) {
        return *found->item.label;
    }
    if (const auto* source = std::get_if<item_contents::Source>(&found->item.content)) {
        if (auto name = find_node(state, source->source)) {
            return std::string(name->text());
        }
    }
    if (const auto* scene = std::get_if<item_contents::Scene>(&found->item.content)) {
        if (auto name = find_node(state, scene->scene)) {
            return std::string(name->text());
        }
    }
    return {};
}

AutomationThreadState automation_thread_state(std::shared_ptr<EngineState> engine,
                                              EventSubscription notices) {
    const std::shared_ptr<const ModelState> state = engine_snapshot(*engine);
    AutomationThreadState self{std::move(notices), std::move(engine), {}, 0, {}, {}};
    self.visibility = layer_visibility_map(*state);
    self.start_revision = state->rev;
    if (const Canvas* canvas = main_canvas(*state)) {
        self.main_canvas = canvas->id;
    }
    self.program = program_on(*state, self.main_canvas);
    return self;
}

void automation_loop(AutomationThreadState self) {
    for (;;) {
        auto notice = self.notices.recv_timeout(stop_check);
        if (self.engine->stopping) {
            return;
        }
        if (!notice) {
            if (notice.error() == RecvError::Disconnected) {
                return;
            }
            continue;
        }
        if (const auto* changes = std::get_if<CoreEvents>(&*notice)) {
            handle(self, *changes);
        } else if (std::holds_alternative<CoreResync>(*notice)) {
            resync(self);
        }
    }
}

}  // namespace tandra
