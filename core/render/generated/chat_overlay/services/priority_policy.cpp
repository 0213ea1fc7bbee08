#include "render/generated/chat_overlay/services/priority_policy.h"

#include <fmt/format.h>

#include <algorithm>

namespace tandra::chat_overlay {

namespace {

using std::chrono::seconds;

long long whole_seconds(PriorityDuration d) {
    return std::chrono::duration_cast<seconds>(d).count();
}

void reset_period(PriorityState& s) {
    s.starved_for = PriorityDuration{0};
    s.calm_for = PriorityDuration{0};
    s.note_given = false;
    s.at_realtime = false;
    s.realtime_needed_before = false;
    s.realtime_needed_now = false;
    s.retry_high_after = seconds(120);
}

std::string starvation_reason(const FrameStarvation& f, bool wait_sign, bool drop_sign) {
    double quarter = f.frame_interval_ms / 4;
    if (wait_sign && drop_sign) {
        return fmt::format(
            "Studio's frames waited {:.1f} ms each on the graphics card (more than {:.1f} ms, a "
            "quarter of a frame) and {:.0f}% of them never reached the outputs",
            *f.gpu_wait_ms, quarter, *f.dropped_share * 100);
    }
    if (wait_sign) {
        return fmt::format(
            "Studio's frames waited {:.1f} ms each on the graphics card (more than {:.1f} ms, a "
            "quarter of a frame)",
            *f.gpu_wait_ms, quarter);
    }
    return fmt::format("{:.0f}% of Studio's frames never reached the outputs",
                       *f.dropped_share * 100);
}

}  // namespace

std::string_view priority_mode_name(PriorityMode mode) {
    switch (mode) {
        case PriorityMode::balanced:
            return "balanced";
        case PriorityMode::stream_first:
            return "stream first";
        case PriorityMode::windows_decides:
            return "Windows decides";
    }
    return "balanced";
}

std::string_view priority_mode_description(PriorityMode mode) {
    switch (mode) {
        case PriorityMode::balanced:
            return "normal off air, high on air, realtime on air only while starved";
        case PriorityMode::stream_first:
            return "realtime and CPU above normal all the time";
        case PriorityMode::windows_decides:
            return "nothing asked";
    }
    return "";
}

std::optional<PriorityMode> parse_priority_mode(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (lower == "high" || lower == "balanced") {
        return PriorityMode::balanced;
    }
    if (lower == "auto" || lower == "realtime" || lower == "stream" || lower == "stream-first") {
        return PriorityMode::stream_first;
    }
    if (lower == "0" || lower == "off" || lower == "normal" || lower == "windows") {
        return PriorityMode::windows_decides;
    }
    return std::nullopt;
}

uint8_t priority_tier(const PriorityState& s) {
    switch (s.mode) {
        case PriorityMode::balanced:
            return s.on_air ? (s.at_realtime ? 2 : 1) : 0;
        case PriorityMode::stream_first:
            return 2;
        case PriorityMode::windows_decides:
            return 3;
    }
    return 3;
}

std::optional<std::string> on_air_tick(PriorityState& s, bool on_air, const FrameStarvation& f,
                                       PriorityDuration elapsed) {
    const uint8_t tier_on_entry = priority_tier(s);
    const bool balanced = s.mode == PriorityMode::balanced;
    std::string message;
    if (on_air != s.on_air) {
        if (on_air) {
            reset_period(s);
            message = "on air";
            if (balanced && s.since_realtime_off_air) {
                message = "on air, starting at realtime (it was needed the last time on air)";
                s.note = fmt::format(
                    "on air: realtime was needed the last time on air, so Balanced starts there "
                    "instead of high, and tries high again after {} s with nothing starved",
                    whole_seconds(s.retry_high_after));
                s.note_given = true;
                s.at_realtime = true;
                s.realtime_needed_now = true;
            }
        } else {
            bool needed = s.realtime_needed_now;
            reset_period(s);
            message = "off air";
            s.since_realtime_off_air =
                needed ? std::optional<PriorityDuration>(PriorityDuration{0}) : std::nullopt;
        }
        s.on_air = on_air;
    } else if (on_air && balanced) {
        bool wait_sign =
            f.gpu_wait_ms && f.frame_interval_ms > 0 && *f.gpu_wait_ms > f.frame_interval_ms / 4;
        bool drop_sign = f.dropped_share && *f.dropped_share > 0.1;
        if (wait_sign || drop_sign) {
            if (s.at_realtime) {
                s.calm_for = PriorityDuration{0};
            } else {
                s.starved_for += elapsed;
                if (s.starved_for >= seconds(2) || s.realtime_needed_before) {
                    std::string reason = starvation_reason(f, wait_sign, drop_sign);
                    if (s.realtime_needed_before) {
                        s.retry_high_after =
                            std::min<PriorityDuration>(s.retry_high_after * 2, seconds(1800));
                        message = fmt::format(
                            "starved again at high ({}): realtime, high tried again after {} s",
                            reason, whole_seconds(s.retry_high_after));
                    } else {
                        message = "starved on air";
                    }
                    if (!s.note_given) {
                        s.note_given = true;
                        s.note = fmt::format(
                            "on air, for {} s {}: something else is filling the card, and high "
                            "wasn't enough. Balanced asks for realtime while it lasts",
                            whole_seconds(s.starved_for), reason);
                    }
                    s.at_realtime = true;
                    s.realtime_needed_now = true;
                    s.realtime_needed_before = false;
                    s.starved_for = PriorityDuration{0};
                    s.calm_for = PriorityDuration{0};
                }
            }
        } else if (f.gpu_wait_ms || f.dropped_share) {
            if (s.at_realtime) {
                s.calm_for += elapsed;
                if (s.calm_for >= s.retry_high_after) {
                    message = fmt::format("not starved for {} s at realtime: trying high",
                                          whole_seconds(s.retry_high_after));
                    s.at_realtime = false;
                    s.realtime_needed_before = true;
                    s.calm_for = PriorityDuration{0};
                }
            } else {
                s.starved_for = PriorityDuration{0};
                if (s.realtime_needed_before) {
                    s.calm_for += elapsed;
                    if (whole_seconds(s.calm_for) > 9) {
                        s.realtime_needed_before = false;
                        s.calm_for = PriorityDuration{0};
                    }
                }
            }
        }
    } else if (!on_air && balanced && s.since_realtime_off_air) {
        *s.since_realtime_off_air += elapsed;
        if (*s.since_realtime_off_air >= seconds(1800)) {
            s.since_realtime_off_air.reset();
        }
    }
    if (balanced && priority_tier(s) != tier_on_entry && !message.empty()) {
        return message;
    }
    return std::nullopt;
}

std::string_view gpu_class_name(std::optional<int32_t> value) {
    static constexpr std::string_view names[] = {"idle",         "below normal", "normal",
                                                 "above normal", "high",         "realtime"};
    if (!value || *value < 0 || *value > 5) {
        return "unknown";
    }
    return names[*value];
}

std::string refusal_reason(uint32_t status) {
    if (status == 0xC0000022u) {
        return "access denied";
    }
    if (status == 0xC0000061u) {
        return "needs administrator";
    }
    return fmt::format("0x{:08X}", status);
}

std::string priorities_answer(std::string_view gpu_class, std::span<const std::string> refusals,
                              std::string_view cpu_class) {
    std::string out = "scheduling class " + std::string(gpu_class);
    if (!refusals.empty()) {
        out += " (";
        for (size_t i = 0; i < refusals.size(); ++i) {
            out += (i ? ", " : "") + refusals[i];
        }
        out += ")";
    }
    return out + ", CPU " + std::string(cpu_class);
}

std::string priority_status(std::string_view gpu_class, std::string_view queue,
                            std::string_view cpu_class) {
    return "gpu " + std::string(gpu_class) + ", queue " + std::string(queue) + ", cpu " +
           std::string(cpu_class);
}

std::string priority_mode_text(const PriorityState& s) {
    std::string out(priority_mode_name(s.mode));
    if (s.mode == PriorityMode::balanced) {
        out += s.on_air ? ", on air" : ", off air";
        if (s.at_realtime) {
            out += ", starved: realtime";
        }
    }
    if (s.env_mode) {
        out += " (TANDRA_GPU_PRIORITY)";
    }
    return out;
}

}  // namespace tandra::chat_overlay
