#include "output/engine/unanswered_output.h"

#include <utility>

namespace tandra::output {

std::optional<OutputSnapshot> end_output_unanswered(NamedLock<OutputTable>& outputs, uint64_t id) {
    std::optional<OutputEntry> entry;
    {
        auto table = outputs.strict();
        auto node = table->extract(id);
        if (node.empty()) {
            return std::nullopt;
        }
        entry = std::move(node.mapped());
    }
    return finish_output_with_note(*entry, unanswered_note, NoteWeight::Failure);
}

}  // namespace tandra::output
