#pragma once
// Short device diagnostics: the line of input peaks the device thread writes once a minute, and
// a limiter that lets one repeated message through at most once a minute.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::audio {

struct InputPeak {
    std::string name;
    float peak = 0.0F;  // linear sample magnitude
};

// The seconds the peak report covers.
inline constexpr int input_peak_window_seconds = 60;

// "name -6.0 dBFS", or "name silent (only zeros)" when the peak is not a positive finite number.
std::string write_input_peak_entry(const InputPeak& entry);
// Orders entries by name, byte by byte, a shorter name first on a common beginning.
void sort_input_peaks(std::vector<InputPeak>& entries);
// "audio: input peaks from their devices in the last 60 s: " and the entries joined with "; ";
// nothing for no entries.
std::optional<std::string> format_input_peaks(const std::vector<InputPeak>& entries);

struct RepeatLimiter {
    std::optional<std::string> last_key;
    std::chrono::steady_clock::time_point last_time{};
};

// Whether the message `key` may be written at `now`: not when the same key was let through less
// than 60 whole seconds ago (or the clock reads earlier than then).
bool limit_repeats(RepeatLimiter& limiter, const std::string& key,
                   std::chrono::steady_clock::time_point now);
bool limit_repeats(RepeatLimiter& limiter, const std::string& key);
// Whether `key` differs from the last one let through; an unchanged key is never let through
// again, however long ago it was.
bool changed_since_last(RepeatLimiter& limiter, const std::string& key,
                        std::chrono::steady_clock::time_point now);

// Display names of devices by device key, as the device list and the opened streams gave them.
using DeviceNames = std::map<std::string, std::string, std::less<>>;
// How status texts name a device: "the default input" for the empty key, its display name when
// known, else the key after its first ":".
std::string device_label(std::string_view key, const DeviceNames& names);
// How log lines name an input's device: the key itself, or "the default input".
std::string input_device_words(std::string_view key);
// "48000 Hz, 2 channels, the system"; one channel is "1 channel".
std::string stream_description(uint32_t rate, uint16_t channels);

}  // namespace tandra::audio
