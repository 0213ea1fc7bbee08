#include "model/edit/commands/command_apply.h"

#include <atomic>

#include "model/edit/commands/command_handlers.h"

namespace tandra {

CommandOutcome apply_command(ModelState& state, Command command, const Clock& clock) {
    return std::visit(
        [&](auto&& alternative) {
            return command_handlers::apply(state, std::move(alternative), clock);
        },
        std::move(static_cast<json::VariantOf<Command>&>(command)));
}

CommandOutcome apply_command(ModelState& state, Command command) {
    return apply_command(state, std::move(command), system_clock());
}

uint64_t next_stamp() {
    static std::atomic<uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace tandra
