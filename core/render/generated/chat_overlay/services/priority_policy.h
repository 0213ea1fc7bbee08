#pragma once
// The bookkeeping of the GPU priority policy: which mode the words of TANDRA_GPU_PRIORITY choose,
// and one program-clock tick of the Balanced policy, which moves between the high and realtime
// GPU classes as frames starve on air. Asking the system for the classes is the platform's part.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tandra::chat_overlay {

enum class PriorityMode : uint8_t { balanced, stream_first, windows_decides };

// "balanced", "stream first", "Windows decides".
std::string_view priority_mode_name(PriorityMode mode);
std::string_view priority_mode_description(PriorityMode mode);

// ASCII letters in any case; the whole text must match one of the words.
std::optional<PriorityMode> parse_priority_mode(std::string_view text);

using PriorityDuration = std::chrono::nanoseconds;

struct PriorityState {
    std::optional<std::string> note;
    PriorityDuration starved_for{0};
    PriorityDuration calm_for{0};
    PriorityDuration retry_high_after = std::chrono::seconds(120);
    std::optional<PriorityDuration> since_realtime_off_air;
    bool on_air = false;
    bool note_given = false;
    bool at_realtime = false;
    bool realtime_needed_before = false;
    bool realtime_needed_now = false;
    PriorityMode mode = PriorityMode::balanced;
    bool may_adjust = false;
    bool process_raised = false;
    bool gpu_class_set = false;
    std::optional<PriorityMode> env_mode;
};

// 0 normal, 1 high, 2 realtime, 3 give back what was taken.
uint8_t priority_tier(const PriorityState& state);

struct FrameStarvation {
    std::optional<double> gpu_wait_ms;
    std::optional<double> dropped_share;
    double frame_interval_ms = 0;
};

// A message when the tier changed (Balanced only).
std::optional<std::string> on_air_tick(PriorityState& state, bool on_air,
                                       const FrameStarvation& frames, PriorityDuration elapsed);

// The names of the GPU scheduling classes 0 to 5, "unknown" for any other value or a failed read.
std::string_view gpu_class_name(std::optional<int32_t> value);

// "access denied", "needs administrator", or the status as 0x and 8 upper-case hexadecimal digits.
std::string refusal_reason(uint32_t status);

// What is in force after applying: "scheduling class ", the class, the refusals in parentheses
// when there were any, ", CPU " and the process class.
std::string priorities_answer(std::string_view gpu_class, std::span<const std::string> refusals,
                              std::string_view cpu_class);

// "gpu ", the class, ", queue ", the queue word, ", cpu " and the process class.
std::string priority_status(std::string_view gpu_class, std::string_view queue,
                            std::string_view cpu_class);

// The status line's mode text: the mode name, in Balanced whether on air and starved, and where
// the mode comes from.
std::string priority_mode_text(const PriorityState& state);

}  // namespace tandra::chat_overlay
