#pragma once
// Waiting in tests for what another thread does: with a bound only a real hang reaches.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace tandra::quillet::testing {

template <typename Ready>
bool wait_for(Ready ready, std::chrono::seconds bound = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace tandra::quillet::testing

namespace tandra::quillet {

// Standard error captured for one test, let go also when the test stops early.
class StderrCapture {
  public:
    StderrCapture() { ::testing::internal::CaptureStderr(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    ~StderrCapture() {
        if (!taken_) {
            ::testing::internal::GetCapturedStderr();
        }
    }
    std::string take() {
        taken_ = true;
        return ::testing::internal::GetCapturedStderr();
    }

  private:
    bool taken_ = false;
};

}  // namespace tandra::quillet
