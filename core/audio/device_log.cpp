#include "audio/device_log.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace tandra::audio {

std::string write_input_peak_entry(const InputPeak& entry) {
    if (!(std::isfinite(entry.peak) && entry.peak > 0.0F)) {
        return entry.name + " silent (only zeros)";
    }
    return fmt::format("{} {:.1f} dBFS", entry.name, 20.0 * std::log10(double{entry.peak}));
}

void sort_input_peaks(std::vector<InputPeak>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const InputPeak& a, const InputPeak& b) { return a.name < b.name; });
}

std::optional<std::string> format_input_peaks(const std::vector<InputPeak>& entries) {
    if (entries.empty()) {
        return std::nullopt;
    }
    std::string line = fmt::format("audio: input peaks from their devices in the last {} s: ",
                                   input_peak_window_seconds);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            line += "; ";
        }
        line += write_input_peak_entry(entries[i]);
    }
    return line;
}

bool limit_repeats(RepeatLimiter& limiter, const std::string& key,
                   std::chrono::steady_clock::time_point now) {
    if (limiter.last_key && *limiter.last_key == key) {
        if (now < limiter.last_time ||
            now - limiter.last_time < std::chrono::seconds(input_peak_window_seconds)) {
            return false;
        }
    }
    limiter.last_key = key;
    limiter.last_time = now;
    return true;
}

bool limit_repeats(RepeatLimiter& limiter, const std::string& key) {
    return limit_repeats(limiter, key, std::chrono::steady_clock::now());
}

}  // namespace tandra::audio
