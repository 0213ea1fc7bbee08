#pragma once
// A test's wait for something another thread does: polls the condition instead of sleeping a
// fixed time, so a passing test waits no longer than it must and a slow machine gets `limit`.

#include <chrono>
#include <thread>

namespace tandra {

// Far longer than anything a working component takes on a loaded machine (a sanitized build
// beside a parallel test run and busy processors): only a real hang reaches it.
inline constexpr std::chrono::seconds hang_limit{30};

// True as soon as `done()` holds; false once `limit` has passed without it.
template <typename Done>
bool poll_until(Done done, std::chrono::milliseconds limit = hang_limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace tandra
