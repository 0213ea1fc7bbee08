#pragma once
// The health of the renderer's device: the errors no error scope caught, turned into sentences
// for people and counted, and the first reason the device was lost, kept for the status readers.
// Shared by the renderer and the library's error and loss callbacks, which may run on the
// library's own threads.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "gpu/device.h"

namespace tandra::render {

class GpuHealth {
  public:
    using Clock = std::chrono::steady_clock;
    // Where the "graphics: " lines go (standard error unless a test listens), and the clock of
    // their rate limit.
    explicit GpuHealth(std::function<void(std::string_view)> print = {},
                       std::function<Clock::time_point()> now = Clock::now);

    // An error outside every scope: out of memory costs the frame; validation and internal
    // errors are counted as errors.
    void note_gpu_error(const gpu::GpuError& error);
    // The device's loss; only the first reason is kept and printed.
    void note_device_lost(const gpu::DeviceLoss& loss);
    // Prints at most one line in 10 s, counting the ones held back; keeps the latest text.
    void report_gpu_message(std::string text);

    std::optional<std::string> loss_reason() const;
    std::string last_gpu_message() const;

    uint64_t out_of_memory() const { return out_of_memory_; }
    uint64_t frames_dropped() const { return frames_dropped_; }
    uint64_t errors() const { return errors_; }

  private:
    std::function<void(std::string_view)> print_;
    std::function<Clock::time_point()> now_;
    std::atomic<uint64_t> out_of_memory_ = 0;
    std::atomic<uint64_t> frames_dropped_ = 0;
    std::atomic<uint64_t> errors_ = 0;

    mutable std::mutex lost_mutex_;  // "lost"
    std::optional<std::string> lost_;

    mutable std::mutex log_mutex_;  // "log"
    std::string last_;
    std::optional<Clock::time_point> last_print_;
    uint64_t held_back_ = 0;
};

}  // namespace tandra::render
