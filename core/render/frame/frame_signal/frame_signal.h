#pragma once
// Where frame producers meet projector windows: capture devices record each frame's arrival by
// source, the clock and the projectors raise a generation when they have handed out new
// pictures, and projector threads sleep until the generation moves or a short time passes, so a
// new frame is presented as soon as there is one.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "base/uuid.h"

namespace tandra::render {

struct FrameArrival {
    std::chrono::steady_clock::time_point at;
    uint64_t count = 0;
};

class FrameSignal {
  public:
    // One arrival for the source, and a new generation.
    void signal_frame(const Uuid& source);
    // The same, stamped `at`: the time the producer's thread had the picture.
    void signal_frame(const Uuid& source, std::chrono::steady_clock::time_point at);
    void bump_generation();
    // The generation once it differs from `last_seen`, or after `timeout` (then maybe unchanged).
    uint64_t wait_generation_change(uint64_t last_seen, std::chrono::nanoseconds timeout);
    uint64_t current_generation() const;
    std::optional<std::chrono::steady_clock::time_point> last_frame_arrival(
        const Uuid& source) const;
    std::optional<FrameArrival> frame_arrival(const Uuid& source) const;

  private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    uint64_t generation_ = 0;
    std::map<Uuid, FrameArrival> arrivals_;  // never shrinks: one entry per source ever seen
};

// The process's signal, made on first use.
FrameSignal& frame_signal();

// Calls `signal_frame` of the process's signal for `source` each time it is called; safe from
// any thread. The capture code hands it to the device it opens for the source.
std::shared_ptr<const std::function<void()>> frame_signal_callback(const Uuid& source);

}  // namespace tandra::render
