#include "clock/renderer/gpu_priority.h"

#include "base/ascii.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tandra {

std::string_view gpu_priority_word(int32_t mode) {
    switch (mode) {
        case 1:
            return "stream first";
        case 2:
            return "Windows decides";
        default:
            return "balanced";
    }
}

std::string gpu_priority_line(int32_t mode, const char* override_text) {
    std::string from = "the settings";
    if (override_text) {
        const std::string_view text(override_text);
        int32_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc{} && end == text.data() + text.size() && !text.empty()) {
            mode = value;
            from = "TANDRA_GPU_PRIORITY";
        }
    }
    return "[gpu] GPU priority " + std::string(gpu_priority_word(mode)) + " (from " + from +
           "): this system has no GPU priority class, the card schedules as it does\n";
}

}  // namespace tandra

namespace tandra {
namespace {

std::string_view mode_description(GpuPriorityMode mode) {
    switch (mode) {
        case GpuPriorityMode::stream_first:
            return "realtime all the time, CPU above normal";
        case GpuPriorityMode::system_decides:
            return "nothing asked of the system";
        case GpuPriorityMode::balanced:
            break;
    }
    return "normal off air, high on air, realtime while the program clock is starved";
}

// Linux's nice values read as the priority classes the status line names.
std::string_view cpu_class_of_nice(int nice) {
    if (nice >= 19) {
        return "idle";
    }
    if (nice > 0) {
        return "below normal";
    }
    if (nice == 0) {
        return "normal";
    }
    return nice > -10 ? "above normal" : "high";
}

// Report periods are added up without ever wrapping.
uint64_t add_capped(uint64_t a, uint64_t b, uint64_t cap) {
    return b >= cap - std::min(a, cap) ? cap : a + b;
}

constexpr std::string_view graphics_class_text = "not adjustable";

}  // namespace

std::string_view gpu_priority_name(GpuPriorityMode mode) {
    switch (mode) {
        case GpuPriorityMode::stream_first:
            return "stream first";
        case GpuPriorityMode::system_decides:
            return "Windows decides";
        case GpuPriorityMode::balanced:
            break;
    }
    return "balanced";
}

std::optional<GpuPriorityMode> parse_gpu_priority(std::string_view text) {
    std::string word(ascii_trimmed(text));
    std::ranges::transform(word, word.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (word == "balanced" || word == "high") {
        return GpuPriorityMode::balanced;
    }
    if (word == "realtime" || word == "auto" || word == "stream" || word == "stream-first") {
        return GpuPriorityMode::stream_first;
    }
    if (word == "0" || word == "off" || word == "normal" || word == "windows") {
        return GpuPriorityMode::system_decides;
    }
    return std::nullopt;
}

GpuPriorityMode gpu_priority_choice(int32_t choice) {
    switch (choice) {
        case 1:
            return GpuPriorityMode::stream_first;
        case 2:
            return GpuPriorityMode::system_decides;
        default:
            return GpuPriorityMode::balanced;
    }
}

PrioritySystem system_priority_calls() {
    PrioritySystem calls;
    calls.cpu_nice = [] {
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, 0);
        return errno == 0 ? nice : 0;
    };
    calls.set_cpu_nice = [](int nice) -> std::string {
        if (setpriority(PRIO_PROCESS, 0, nice) == 0) {
            return {};
        }
        return errno == EACCES || errno == EPERM ? "access denied" : std::strerror(errno);
    };
    calls.join_round_robin = [] {
        // The lowest real-time priority: enough to run ahead of ordinary threads without
        // starving the system's own real-time work.
        sched_param param{};
        param.sched_priority = sched_get_priority_min(SCHED_RR);
        const int error = pthread_setschedparam(pthread_self(), SCHED_RR, &param);
        if (error != 0) {
            return ClockThreadRegistration{
                false, "not registered with SCHED_RR (" + std::string(std::strerror(error)) + ")"};
        }
        return ClockThreadRegistration{
            true, "SCHED_RR (thread priority " + std::to_string(param.sched_priority) + ")"};
    };
    return calls;
}

GpuPriorityControl::GpuPriorityControl(std::optional<std::string_view> forced_text,
                                       PrioritySystem system,
                                       std::function<void(std::string_view)> print)
    : system_(std::move(system)), print_(std::move(print)) {
    // A value that is not valid text can never read as one of the ASCII words: not set.
    state_.forced = forced_text ? parse_gpu_priority(*forced_text) : std::nullopt;
    state_.mode = state_.forced.value_or(GpuPriorityMode::balanced);
}

GpuPriorityMode GpuPriorityControl::mode() {
    std::scoped_lock hold(lock_);
    return state_.mode;
}

GpuPriorityState GpuPriorityControl::state() {
    std::scoped_lock hold(lock_);
    return state_;
}

int GpuPriorityControl::class_argument() const {
    switch (state_.mode) {
        case GpuPriorityMode::stream_first:
            return 2;
        case GpuPriorityMode::system_decides:
            return 3;
        case GpuPriorityMode::balanced:
            break;
    }
    if (!state_.on_air) {
        return 0;
    }
    return state_.starved ? 2 : 1;
}

std::string GpuPriorityControl::cpu_class_name() {
    return std::string(cpu_class_of_nice(system_.cpu_nice()));
}

std::string GpuPriorityControl::apply(bool raise_cpu, int class_argument) {
    // No graphics class can be set here, so class_set never becomes true and there is nothing
    // to hand back for class 3.
    if (class_argument == 3) {
        state_.class_set = false;
    }
    std::vector<std::string> refusals;
    const int nice = system_.cpu_nice();
    if (raise_cpu) {
        if (nice >= 0) {
            const std::string refused = system_.set_cpu_nice(raised_cpu_nice);
            if (refused.empty()) {
                state_.cpu_raised = true;
            } else {
                refusals.push_back("CPU above normal refused: " + refused);
            }
        }
    } else if (state_.cpu_raised && nice < 0) {
        const std::string refused = system_.set_cpu_nice(0);
        if (refused.empty()) {
            state_.cpu_raised = false;
        } else {
            refusals.push_back("CPU normal refused: " + refused);
        }
    }
    std::string text = "scheduling class " + std::string(graphics_class_text);
    if (!refusals.empty()) {
        text += " (";
        for (size_t i = 0; i < refusals.size(); ++i) {
            text += (i ? ", " : "") + refusals[i];
        }
        text += ")";
    }
    return text + ", CPU " + cpu_class_name();
}

void GpuPriorityControl::reset_policy() {
    state_.starved_ms = 0;
    state_.calm_ms = 0;
    state_.back_off_ms = first_back_off_ms;
    state_.off_air_ms.reset();
    state_.starved = false;
    state_.realtime_needed = false;
    state_.stepped_back = false;
}

void GpuPriorityControl::print(const std::vector<std::string>& messages) {
    for (const std::string& message : messages) {
        print_("GPU priority: " + message + "\n");
    }
}

std::string GpuPriorityControl::prepare(bool intel) {
    std::scoped_lock hold(lock_);
    if (state_.mode != GpuPriorityMode::system_decides && system_.cpu_nice() > 0) {
        // A refusal leaves the process where it was; the line says the class it is in.
        (void)system_.set_cpu_nice(0);
    }
    state_.active = !intel;
    if (intel) {
        return "left as Windows set it (Intel graphics)";
    }
    return apply(state_.mode == GpuPriorityMode::stream_first, class_argument());
}

void GpuPriorityControl::announce(uint32_t pci_vendor) {
    const std::string applied = prepare(pci_vendor == 0x8086);
    const GpuPriorityMode now = mode();
    print({std::string(gpu_priority_name(now)) + " (" + std::string(mode_description(now)) +
           "): " + applied + "; queue normal (not Direct3D 12); GPU scheduling by the driver"});
}

void GpuPriorityControl::set_mode(int32_t choice) {
    const GpuPriorityMode chosen = gpu_priority_choice(choice);
    std::optional<std::string> message;
    {
        std::scoped_lock hold(lock_);
        if (!state_.forced) {
            if (chosen != state_.mode) {
                state_.mode = chosen;
                reset_policy();
                const std::string name(gpu_priority_name(chosen));
                message = state_.active
                              ? name + " (Settings > Advanced): " +
                                    apply(chosen == GpuPriorityMode::stream_first, class_argument())
                              : name + " (Settings > Advanced)";
            }
        } else if (*state_.forced != chosen) {
            message = std::string(gpu_priority_name(chosen)) +
                      " chosen, but TANDRA_GPU_PRIORITY keeps it " +
                      std::string(gpu_priority_name(*state_.forced));
        }
    }
    if (message) {
        print({*message});
    }
}

std::string GpuPriorityControl::describe(std::string_view queue_text) {
    std::scoped_lock hold(lock_);
    std::string mode_text(gpu_priority_name(state_.mode));
    if (state_.mode == GpuPriorityMode::balanced) {
        mode_text += state_.on_air ? ", on air" : ", off air";
        if (state_.starved) {
            mode_text += ", starved: realtime";
        }
    }
    if (state_.forced) {
        mode_text += " (TANDRA_GPU_PRIORITY)";
    }
    return "gpu " + std::string(graphics_class_text) + ", queue " + std::string(queue_text) +
           ", cpu " + cpu_class_name() + ", " + mode_text;
}

std::optional<std::string> GpuPriorityControl::policy_tick(bool on_air,
                                                           const ClockPeriodFigures& figures) {
    GpuPriorityState& s = state_;
    if (on_air && !s.on_air) {
        s.on_air = true;
        s.off_air_ms.reset();
        s.starved_ms = 0;
        s.calm_ms = 0;
        s.stepped_back = false;
        s.starved = s.realtime_needed;
        return s.starved ? "on air, at realtime at once: the last time on air needed it" : "on air";
    }
    if (!on_air && s.on_air) {
        s.on_air = false;
        s.starved = false;
        s.off_air_ms = 0;
        return "off air";
    }
    if (!on_air) {
        s.off_air_ms = add_capped(s.off_air_ms.value_or(0), figures.period_ms, UINT64_MAX);
        return std::nullopt;
    }
    if (s.mode != GpuPriorityMode::balanced) {
        return std::nullopt;
    }
    if (figures.late_frames > 0) {
        s.calm_ms = 0;
        if (s.starved) {
            return std::nullopt;
        }
        s.starved_ms = add_capped(s.starved_ms, figures.period_ms, starved_switch_ms);
        if (!s.realtime_needed && s.starved_ms < starved_switch_ms) {
            return std::nullopt;
        }
        if (s.stepped_back) {
            s.back_off_ms = std::min(s.back_off_ms * 2, longest_back_off_ms);
        }
        s.starved = true;
        s.realtime_needed = true;
        s.starved_ms = 0;
        s.pending =
            "the program clock kept missing frames on air, so graphics work asks for "
            "realtime until the clock has been calm for " +
            std::to_string(s.back_off_ms / 1000) + " s";
        return "program clock starved: realtime";
    }
    if (!s.starved) {
        return std::nullopt;
    }
    s.calm_ms = add_capped(s.calm_ms, figures.period_ms, s.back_off_ms);
    if (s.calm_ms < s.back_off_ms) {
        return std::nullopt;
    }
    s.starved = false;
    s.stepped_back = true;
    s.realtime_needed = false;
    s.calm_ms = 0;
    return "calm for " + std::to_string(s.back_off_ms / 1000) + " s: back to high";
}

void GpuPriorityControl::tick(bool on_air, const ClockPeriodFigures& figures) {
    std::vector<std::string> messages;
    {
        std::scoped_lock hold(lock_);
        std::optional<std::string> message = policy_tick(on_air, figures);
        std::optional<std::string> pending = std::exchange(state_.pending, std::nullopt);
        if (message && state_.active) {
            *message +=
                ": " + apply(state_.mode == GpuPriorityMode::stream_first, class_argument());
        }
        if (message) {
            messages.push_back(std::move(*message));
        }
        if (pending) {
            messages.push_back(std::move(*pending));
        }
    }
    print(messages);
}

ClockThreadRegistration GpuPriorityControl::announce_clock_thread() {
    ClockThreadRegistration joined = system_.join_round_robin();
    announce_clock_thread(joined);
    return joined;
}

void GpuPriorityControl::announce_clock_thread(const ClockThreadRegistration& joined) {
    // Linux has no power throttling to switch off and keeps high-resolution timers for every
    // process, so there is nothing to ask for here.
    static const std::string throttling = "none on this system, timers at full resolution";
    print_("Throttling: " + throttling + "; program clock thread " + joined.text + "\n");
}

GpuPriorityControl& gpu_priority_control() {
    static GpuPriorityControl control(
        [] -> std::optional<std::string_view> {
            const char* text = std::getenv("TANDRA_GPU_PRIORITY");
            return text ? std::optional<std::string_view>(text) : std::nullopt;
        }(),
        system_priority_calls(),
        [](std::string_view line) { (void)std::fwrite(line.data(), 1, line.size(), stderr); });
    return control;
}

GpuPriorityMode gpu_priority_mode() {
    return gpu_priority_control().mode();
}
std::string prepare_gpu_priority(bool intel) {
    return gpu_priority_control().prepare(intel);
}
void announce_gpu_priority(uint32_t pci_vendor) {
    gpu_priority_control().announce(pci_vendor);
}
void set_gpu_priority_mode(int32_t choice) {
    gpu_priority_control().set_mode(choice);
}
std::string describe_gpu_priority(std::string_view queue_text) {
    return gpu_priority_control().describe(queue_text);
}
void gpu_priority_tick(bool on_air, const ClockPeriodFigures& figures) {
    gpu_priority_control().tick(on_air, figures);
}
ClockThreadRegistration announce_clock_thread() {
    return gpu_priority_control().announce_clock_thread();
}
void announce_clock_thread(const ClockThreadRegistration& joined) {
    gpu_priority_control().announce_clock_thread(joined);
}

}  // namespace tandra
