#pragma once
// The buttons of an imported button page as the import's report shows them: one proposal per
// button that can become an automation (its rule, and the same automation with the button's own
// steps when a shorter form is proposed), and the notes on what could not be carried over. The
// writers give the members the import dialog reads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/value.h"
#include "model/automation/rule.h"

namespace tandra::touchportal {

struct ButtonProposal {
    std::string button;
    std::string position;  // "row-column", both from 1
    Rule rule;
    // The button's own steps, when `rule` is a shorter form of them; none: `rule` is them.
    std::optional<Rule> explicit_rule{};
    uint32_t mapped = 0;  // the button's actions brought over as steps
    uint32_t total = 0;   // the button's actions counted
    bool unchecked = false;  // offered unticked
};

// What a note says of an action: a name the collection lacks, an action left out on purpose,
// one nothing in the studio does, advice, one that works differently, one already done.
enum class NoteKind : uint8_t { unmapped, skipped, unsupported, suggestion, check, covered };

struct ImportNote {
    std::string button;
    std::string message;  // shown unchanged
    NoteKind kind = NoteKind::unmapped;
};

// "unmapped", "skipped", "unsupported", "suggestion", "check" or "covered".
std::string_view note_kind_text(NoteKind kind);

// {"button","explicit","mapped","position","rule","total","unchecked"}, "explicit" only with a
// second form and "unchecked" only when true; the rules in their collection form, or the error
// of the first that does not write.
Result<json::Value> button_proposal_to_json(const ButtonProposal& proposal);

// {"button","kind","message"}.
json::Value button_note_to_json(const ImportNote& note);

}  // namespace tandra::touchportal
