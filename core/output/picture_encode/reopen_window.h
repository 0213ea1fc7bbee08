#pragma once
// How often a failing hardware video encoder may be opened again: at most 3 times within 60 s,
// and never the software encoder, which restarts its own process.

#include <chrono>
#include <deque>
#include <string_view>

namespace tandra::output {

inline constexpr size_t most_reopens = 3;
inline constexpr std::chrono::seconds reopen_window_length{60};

struct ReopenWindow {
    std::deque<std::chrono::steady_clock::time_point> times;  // one per successful reopen

    // Forgets reopens more than 60 s old (exactly 60 s still counts).
    bool allowed(std::string_view encoder_name, std::chrono::steady_clock::time_point now);
    void note(std::chrono::steady_clock::time_point now) { times.push_back(now); }
};

}  // namespace tandra::output
