#pragma once
// The process's GPU scheduling priority: the chosen mode, the balanced policy that follows the
// program clock on and off air, and the lines it prints. Linux gives a process no graphics
// scheduling class, so that part is always "not adjustable"; what can be asked of the system is
// the CPU priority (setpriority) and a real-time class for the program clock thread (SCHED_RR),
// both where the system allows them. The program clock's own scheduling guard asks for the
// real-time class; `announce_clock_thread(joined)` only says what it was granted.
//
// The older log line for a choice (`gpu_priority_line`) is no longer printed by the C interface;
// TANDRA_GPU_PRIORITY ("0", "1", "2") overrides it there.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandra {

// 1 "stream first", 2 "Windows decides", anything else "balanced".
std::string_view gpu_priority_word(int32_t mode);

// The log line for a choice, with the override when `override_text` reads as a mode.
std::string gpu_priority_line(int32_t mode, const char* override_text);

enum class GpuPriorityMode : uint8_t { balanced = 0, stream_first = 1, system_decides = 2 };

// "balanced", "stream first", "Windows decides" (the settings page's own names).
std::string_view gpu_priority_name(GpuPriorityMode mode);

// Trimmed and ASCII-lowercased: "balanced"/"high", "realtime"/"auto"/"stream"/"stream-first",
// "0"/"off"/"normal"/"windows"; anything else (the empty text too) is not set.
std::optional<GpuPriorityMode> parse_gpu_priority(std::string_view text);

// 1 stream first, 2 the system decides, anything else balanced.
GpuPriorityMode gpu_priority_choice(int32_t choice);

struct ClockThreadRegistration {
    bool joined = false;
    std::string text;
};

// The system calls the modes use, replaceable so the policy can be checked without privileges.
struct PrioritySystem {
    // The process's nice value, and setting it: empty on success, else the refusal's text.
    std::function<int()> cpu_nice;
    std::function<std::string(int nice)> set_cpu_nice;
    // Puts the calling thread in SCHED_RR.
    std::function<ClockThreadRegistration()> join_round_robin;
};
PrioritySystem system_priority_calls();

// The program clock's figures for one report period.
struct ClockPeriodFigures {
    uint64_t period_ms = 0;
    uint64_t late_frames = 0;  // frames the clock could not make in time: starvation
};

inline constexpr uint64_t starved_switch_ms = 2000;
inline constexpr uint64_t first_back_off_ms = 120'000;
inline constexpr uint64_t longest_back_off_ms = 1'800'000;
inline constexpr int raised_cpu_nice = -5;

struct GpuPriorityState {
    std::optional<std::string> pending;
    uint64_t starved_ms = 0;
    uint64_t calm_ms = 0;
    uint64_t back_off_ms = first_back_off_ms;
    std::optional<uint64_t> off_air_ms;  // how long off air, once gone off air
    bool on_air = false;
    bool starved = false;          // realtime in force
    bool realtime_needed = false;  // the last time on air needed realtime
    bool stepped_back = false;     // back at high after a calm spell on air
    GpuPriorityMode mode = GpuPriorityMode::balanced;
    bool active = false;
    bool cpu_raised = false;
    bool class_set = false;
    std::optional<GpuPriorityMode> forced;
};

// One process's priority control; every entry point holds its lock while it asks the system and
// prints only after letting it go.
class GpuPriorityControl {
  public:
    // `forced_text`: TANDRA_GPU_PRIORITY's value, none when unset. `print` gets whole lines.
    GpuPriorityControl(std::optional<std::string_view> forced_text, PrioritySystem system,
                       std::function<void(std::string_view line)> print);

    GpuPriorityMode mode();
    // The renderer's card decides: on an Intel card nothing is applied.
    std::string prepare(bool intel);
    // Prints the renderer's priority line for a card of this PCI vendor.
    void announce(uint32_t pci_vendor);
    void set_mode(int32_t choice);
    std::string describe(std::string_view queue_text);
    void tick(bool on_air, const ClockPeriodFigures& figures);
    ClockThreadRegistration announce_clock_thread();
    // The same line for a thread whose scheduling was asked for by its own holder.
    void announce_clock_thread(const ClockThreadRegistration& joined);

    GpuPriorityState state();

  private:
    std::string apply(bool raise_cpu, int class_argument);
    int class_argument() const;
    std::string cpu_class_name();
    std::optional<std::string> policy_tick(bool on_air, const ClockPeriodFigures& figures);
    void reset_policy();
    void print(const std::vector<std::string>& messages);

    std::mutex lock_;
    GpuPriorityState state_;
    PrioritySystem system_;
    std::function<void(std::string_view)> print_;
};

// The process-wide control (TANDRA_GPU_PRIORITY read on first use, lines on standard error).
GpuPriorityControl& gpu_priority_control();
GpuPriorityMode gpu_priority_mode();
std::string prepare_gpu_priority(bool intel);
void announce_gpu_priority(uint32_t pci_vendor);
void set_gpu_priority_mode(int32_t choice);
std::string describe_gpu_priority(std::string_view queue_text);
void gpu_priority_tick(bool on_air, const ClockPeriodFigures& figures);
ClockThreadRegistration announce_clock_thread();
void announce_clock_thread(const ClockThreadRegistration& joined);

}  // namespace tandra
