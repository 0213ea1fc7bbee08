// set_neon_palettes: the collection's palette list replaced as a whole, after the list checks.

#include <utility>

#include "model/edit/commands/command_handlers.h"
#include "model/neon/neon_palettes.h"

namespace tandra::command_handlers {

CommandOutcome apply(ModelState& state, commands::SetNeonPalettes&& command, const Clock&) {
    auto cleaned = validate_neon_palettes(command.palettes);
    if (!cleaned) {
        return std::unexpected(command_errors::ValueOutOfRange{std::move(cleaned.error().message)});
    }
    // The inverse runs the same checks: the list it restores passed them when it was stored.
    std::vector<NeonPalette> previous = std::exchange(state.neon_palettes, *std::move(cleaned));
    CommandApplied applied;
    applied.events.emplace_back(NeonPalettesChangedEvent{});
    applied.inverse.emplace_back(commands::SetNeonPalettes{.palettes = std::move(previous)});
    return applied;
}

}  // namespace tandra::command_handlers
