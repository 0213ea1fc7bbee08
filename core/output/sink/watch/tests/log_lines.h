#pragma once
// Looking for the output side's kept log lines in tests.

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "output/errors/output_log.h"

namespace tandra::output::testing {

inline bool logged(const std::string& line) {
    const auto lines = recent_output_lines();
    return std::ranges::find(lines, line) != lines.end();
}

inline size_t logged_starting(const std::string& start) {
    size_t count = 0;
    for (const std::string& line : recent_output_lines()) {
        count += line.starts_with(start) ? 1 : 0;
    }
    return count;
}

// A bound only a real hang reaches.
inline constexpr std::chrono::seconds hang{30};

template <typename Ready>
bool wait_for(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + hang;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace tandra::output::testing
