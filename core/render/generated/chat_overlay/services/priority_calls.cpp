#include "render/generated/chat_overlay/services/priority_calls.h"

#include <fmt/format.h>

namespace tandra::chat_overlay {

std::string apply_priorities(PriorityState& state, bool, uint8_t) {
    state.gpu_class_set = false;
    state.process_raised = false;
    return fmt::format("scheduling class {}", priority_calls_unavailable);
}

PrioritySetup describe_priority_setup(PriorityState& state, std::string_view card_name,
                                      std::string_view backend_short_name) {
    const std::string applied =
        apply_priorities(state, state.mode == PriorityMode::stream_first, priority_tier(state));
    return {fmt::format("{} ({}): {}, queue normal (not Direct3D 12); GPU scheduling mode "
                        "unknown; {} ({})",
                        priority_mode_name(state.mode), priority_mode_description(state.mode),
                        applied, card_name, backend_short_name),
            "normal"};
}

std::expected<CaptureRegistration, std::string> register_capture_thread() {
    return std::unexpected(
        fmt::format("not registered with MMCSS ({})", priority_calls_unavailable));
}

}  // namespace tandra::chat_overlay
