#include "import-touchportal/button_report.h"

#include <utility>

#include "json/record.h"

namespace tandra::touchportal {

std::string_view note_kind_text(NoteKind kind) {
    switch (kind) {
        case NoteKind::unmapped:
            return "unmapped";
        case NoteKind::skipped:
            return "skipped";
        case NoteKind::unsupported:
            return "unsupported";
        case NoteKind::suggestion:
            return "suggestion";
        case NoteKind::check:
            return "check";
        case NoteKind::covered:
            break;
    }
    return "covered";
}

Result<json::Value> button_proposal_to_json(const ButtonProposal& proposal) {
    json::Value rule = TRY(json::to_document(proposal.rule));
    json::Object out{
        {"button", json::Value(proposal.button)},
        {"mapped", json::Value(proposal.mapped)},
        {"position", json::Value(proposal.position)},
        {"rule", std::move(rule)},
        {"total", json::Value(proposal.total)},
    };
    if (proposal.explicit_rule) {
        out["explicit"] = TRY(json::to_document(*proposal.explicit_rule));
    }
    if (proposal.unchecked) {
        out["unchecked"] = json::Value(true);
    }
    return json::Value(std::move(out));
}

json::Value button_note_to_json(const ImportNote& note) {
    return json::Value(json::Object{{"button", json::Value(note.button)},
                                    {"kind", json::Value(note_kind_text(note.kind))},
                                    {"message", json::Value(note.message)}});
}

}  // namespace tandra::touchportal
