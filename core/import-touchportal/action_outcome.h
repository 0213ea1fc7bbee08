#pragma once
// What converting one action of a button gives: a step, a block marker of an If, a note, or one
// of the Move Value forms that the button's own pass resolves.

#include <string>
#include <variant>
#include <vector>

#include "base/uuid.h"
#include "import-touchportal/button_report.h"
#include "model/automation/condition.h"
#include "model/automation/step.h"

namespace tandra::touchportal {

namespace outcomes {
struct MadeStep {
    Step step;
};
// Opens a block run when `test` holds (negation included).
struct IfOpen {
    Condition test;
};
struct Else {};
struct EndIf {};
// Dropped without a note.
struct Nothing {};
struct Note {
    NoteKind kind = NoteKind::unsupported;
    std::string message;
};
// Already done by something the collection has: one note a button and text.
struct Covered {
    std::string message;
};
// The words a Move Value rule types at its next run in this button.
struct MoveValueWords {
    Uuid rule;
    std::string words;
    std::string label;
};
// A Move Value rule turned on: its steps run here.
struct MoveValueRun {
    Uuid rule;
    std::string label;
};
// Counted as brought over, adds no step (words merged into a run, a wait taken up by typing).
struct WordsMerged {};
struct InlineSteps {
    std::vector<Step> steps;
};
}  // namespace outcomes

using ActionOutcome =
    std::variant<outcomes::MadeStep, outcomes::IfOpen, outcomes::Else, outcomes::EndIf,
                 outcomes::Nothing, outcomes::Note, outcomes::Covered, outcomes::MoveValueWords,
                 outcomes::MoveValueRun, outcomes::WordsMerged, outcomes::InlineSteps>;

inline ActionOutcome note(NoteKind kind, std::string message) {
    return outcomes::Note{kind, std::move(message)};
}
inline ActionOutcome unmapped(std::string message) {
    return note(NoteKind::unmapped, std::move(message));
}
inline ActionOutcome made(Step step) {
    return outcomes::MadeStep{std::move(step)};
}

}  // namespace tandra::touchportal
