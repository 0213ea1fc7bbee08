#include "automation/engine/runs/switch_record.h"

#include "automation/engine/engine_state.h"
#include "model/state/model_queries.h"

namespace tandra {

SwitchTiming transition_for_switch(const ModelState& state, const Uuid& canvas, const Uuid& from,
                                   const Uuid& to, const std::optional<Transition>& step) {
    std::optional<uint32_t> duration;
    if (step) {
        duration = std::holds_alternative<transition_kinds::Cut>(step->kind)
                       ? 0
                       : step->duration_ms;
    } else {
        duration = transition_duration_ms(state, canvas, from, to);
    }
    const uint32_t ms = duration.value_or(0);
    return SwitchTiming{ms > 0, ms};
}

void note_program_switch(EngineState& engine, const ModelState& state, const Uuid& canvas,
                         const Uuid& from, const Uuid& to,
                         const std::optional<Transition>& step_transition) {
    const SwitchTiming timing = transition_for_switch(state, canvas, from, to, step_transition);
    auto record = engine.switch_record.strict();
    *record = SwitchRecord{engine.clock->now_ms(), timing.timed, timing.duration_ms, canvas, from,
                           to,                     engine.clock->unix_ms()};
}

TypingGuard::TypingGuard(EngineState& engine, const Uuid& source)
    : engine_(engine), source_(source) {
    ++(*engine_.typing.strict())[source_];
}

TypingGuard::~TypingGuard() {
    auto typing = engine_.typing.lenient();  // a destructor never throws
    auto found = typing->find(source_);
    if (found != typing->end() && --found->second == 0) {
        typing->erase(found);
    }
}

bool source_typing(EngineState& engine, const Uuid& source) {
    return engine.typing.strict()->contains(source);
}

}  // namespace tandra
