#include "audio/devices/device_log.h"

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

bool changed_since_last(RepeatLimiter& limiter, const std::string& key,
                        std::chrono::steady_clock::time_point now) {
    if (limiter.last_key && *limiter.last_key == key) {
        return false;
    }
    limiter.last_key = key;
    limiter.last_time = now;
    return true;
}

std::string device_label(std::string_view key, const DeviceNames& names) {
    if (key.empty()) {
        return "the default input";
    }
    if (auto found = names.find(key); found != names.end()) {
        return found->second;
    }
    const size_t colon = key.find(':');
    return std::string(colon == std::string_view::npos ? key : key.substr(colon + 1));
}

std::string input_device_words(std::string_view key) {
    return key.empty() ? std::string("the default input") : std::string(key);
}

std::string stream_description(uint32_t rate, uint16_t channels) {
    return fmt::format("{} Hz, {} channel{}, the system", rate, channels, channels == 1 ? "" : "s");
}

bool limit_repeats(RepeatLimiter& limiter, const std::string& key) {
    return limit_repeats(limiter, key, std::chrono::steady_clock::now());
}

}  // namespace tandra::audio
