#pragma once
// The engine's record of the last program switch on the main canvas (what the transition waits
// and the settle tests read), and the typing registry of text sources being typed into.

#include <optional>

#include "base/uuid.h"
#include "model/records/transitions/transition.h"
#include "model/state/model_state.h"

namespace tandra {

struct EngineState;

struct SwitchTiming {
    bool timed = false;
    uint32_t duration_ms = 0;
};

// The effective transition of a switch: the step's own, else the one the collection plays.
SwitchTiming transition_for_switch(const ModelState& state, const Uuid& canvas, const Uuid& from,
                                   const Uuid& to, const std::optional<Transition>& step);

void note_program_switch(EngineState& engine, const ModelState& state, const Uuid& canvas,
                         const Uuid& from, const Uuid& to,
                         const std::optional<Transition>& step_transition);

// Held by a text step while it types into a source: the source counts as typing until every
// guard on it is released.
class TypingGuard {
  public:
    TypingGuard(EngineState& engine, const Uuid& source);
    TypingGuard(const TypingGuard&) = delete;
    TypingGuard& operator=(const TypingGuard&) = delete;
    ~TypingGuard();

  private:
    EngineState& engine_;
    Uuid source_;
};

bool source_typing(EngineState& engine, const Uuid& source);

}  // namespace tandra
