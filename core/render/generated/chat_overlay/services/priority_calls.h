#pragma once
// The system calls of the GPU priority policy. The process's GPU scheduling class, its CPU
// priority class and the multimedia scheduler's "Capture" task are Windows facilities; on this
// system there is nothing to ask, so every call answers that and changes nothing.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "render/generated/chat_overlay/services/priority_policy.h"

namespace tandra::chat_overlay {

inline constexpr std::string_view priority_calls_unavailable = "not available on this system";

// Asks for the tier's GPU class and, with `raise_process`, a higher CPU class; answers what is
// in force. Nothing was set here, so the state says nothing was.
std::string apply_priorities(PriorityState& state, bool raise_process, uint8_t tier);

struct PrioritySetup {
    std::string text;   // the one-line description of the set-up
    std::string queue;  // the queue word of the status line
};

// The mode in force with its description, what applying it gave, the queue and scheduling
// texts, and the card's name with the GPU library's short name of its back end ("Vulkan",
// "Gl", ...).
PrioritySetup describe_priority_setup(PriorityState& state, std::string_view card_name,
                                      std::string_view backend_short_name);

struct CaptureRegistration {
    uintptr_t task = 0;
    std::string text;
};

// Registers the calling thread with the multimedia scheduler; the error is the text the
// throttling line shows.
std::expected<CaptureRegistration, std::string> register_capture_thread();

}  // namespace tandra::chat_overlay
