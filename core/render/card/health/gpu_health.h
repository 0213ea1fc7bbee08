#pragma once
// The health of the renderer's device: the errors no error scope caught, turned into sentences
// for people and counted, and the first reason the device was lost, kept for the status readers.
// Shared by the renderer and the library's error and loss callbacks, which may run on the
// library's own threads.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // A notice about a texture, a shader or the device: printed as report_gpu_message does and
    // kept (the newest 64) for the status readers.
    void post_gpu_notice(std::string text);
    std::vector<std::string> notices() const;
    void count_out_of_memory() { ++out_of_memory_; }
    void count_refused_texture() { ++refused_textures_; }
    void count_smaller_picture() { ++smaller_pictures_; }
    void count_left_out_picture() { ++left_out_pictures_; }
    void count_forced_failure() { ++forced_failures_; }

    // The picture-upload notes: each counts and reports one fixed sentence. Sizes in pixels;
    // `bytes` is what did not fit.
    void note_out_of_memory(std::string_view name, uint32_t width, uint32_t height, uint64_t bytes);
    void note_refused(std::string_view name, uint32_t width, uint32_t height,
                      std::string_view error_text);
    void note_left_out_no_room(std::string_view name, uint32_t width, uint32_t height);
    void note_left_out_refused(std::string_view name, uint32_t width, uint32_t height);
    void note_shown_smaller(std::string_view name, uint32_t shown_width, uint32_t shown_height,
                            uint32_t full_width, uint32_t full_height);
    void note_made_smaller(std::string_view name, uint32_t width, uint32_t height,
                           uint32_t largest_side);
    // The readback restarted after a dropped frame.
    void count_readback_reset() { ++readback_resets_; }

    // The card did not finish `what` within `waited`. The first hang, unless the device was
    // lost before, is latched and printed ("graphics: DEVICE HUNG: <text>; nothing more is drawn
    // on it"); the reason in force afterwards is returned, so a hang after a loss gives the
    // loss. A hang is kept apart from loss_reason(): the hang test fails one wait only.
    std::string note_device_hung(std::string_view what, std::chrono::nanoseconds waited);
    std::string report_gpu_hang(std::string_view subject, int seconds);
    std::optional<std::string> hang_reason() const;
    // The test command "hang" makes the next wait for a frame fail as a hung card, once.
    void set_hang_test() { hang_test_ = true; }
    bool take_hang_test() { return hang_test_.exchange(false); }

    std::optional<std::string> loss_reason() const;
    // The first loss or hang reason, for readers that only need to know the device is gone.
    std::optional<std::string> clone_shared_slot() const;
    std::string last_gpu_message() const;

    uint64_t out_of_memory() const { return out_of_memory_; }
    uint64_t frames_dropped() const { return frames_dropped_; }
    uint64_t errors() const { return errors_; }
    uint64_t refused_textures() const { return refused_textures_; }
    uint64_t smaller_pictures() const { return smaller_pictures_; }
    uint64_t left_out_pictures() const { return left_out_pictures_; }
    uint64_t forced_failures() const { return forced_failures_; }
    uint64_t readback_resets() const { return readback_resets_; }

  private:
    std::function<void(std::string_view)> print_;
    std::function<Clock::time_point()> now_;
    std::atomic<uint64_t> out_of_memory_ = 0;
    std::atomic<uint64_t> frames_dropped_ = 0;
    std::atomic<uint64_t> errors_ = 0;
    std::atomic<uint64_t> refused_textures_ = 0;
    std::atomic<uint64_t> smaller_pictures_ = 0;
    std::atomic<uint64_t> left_out_pictures_ = 0;
    std::atomic<uint64_t> forced_failures_ = 0;
    std::atomic<uint64_t> readback_resets_ = 0;
    std::atomic<bool> hang_test_ = false;

    mutable std::mutex lost_mutex_;  // "lost"
    std::optional<std::string> lost_;
    std::optional<std::string> hung_;
    std::optional<std::string> first_;  // the first of the two

    mutable std::mutex log_mutex_;  // "log"
    std::string last_;
    std::optional<Clock::time_point> last_print_;
    uint64_t held_back_ = 0;
    std::deque<std::string> notices_;
};

}  // namespace tandra::render
