#pragma once
// One capture device must never be opened twice at once, nor again while an earlier handle on it
// is still closing or a listing of its modes still holds it. Its slot serialises that, and counts
// how often the device was taken in the last minute.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "media/slots/cancel_flag.h"

namespace tandra {

using SlotClock = std::chrono::steady_clock;

struct DeviceSlot {
    std::mutex lock;  // "device slot"
    bool busy = false;
    uint64_t pending = 0;  // probes and closes in flight
    std::deque<SlotClock::time_point> recent;  // acquisitions of the last minute, oldest first
    std::condition_variable_any changed;
};

// One unit of `pending`, ended exactly once when released, whether or not its work ran.
class PendingWork {
  public:
    explicit PendingWork(std::shared_ptr<DeviceSlot> slot) : slot_(std::move(slot)) {}
    PendingWork(PendingWork&&) noexcept = default;
    PendingWork& operator=(PendingWork&& other) noexcept;
    ~PendingWork() { release(); }
    void release();

  private:
    std::shared_ptr<DeviceSlot> slot_;
};

class SlotGuard {
  public:
    SlotGuard(std::shared_ptr<DeviceSlot> slot, SlotClock::time_point acquired_at,
              uint64_t recent_count);
    SlotGuard(SlotGuard&&) noexcept = default;
    SlotGuard& operator=(SlotGuard&&) = delete;
    ~SlotGuard();

    SlotClock::time_point acquired_at() const { return acquired_at_; }
    // Acquisitions of this device in the last 60 s, this one included.
    uint64_t recent_count() const { return recent_count_; }

    // Takes this acquisition out of the last minute's count; the guard stays held. For a device
    // that turned out to be in use by another program.
    void forget_acquisition();
    // Frees the slot for a close still in flight: acquirers wait until the unit is released.
    PendingWork hand_to_close() &&;

  private:
    std::shared_ptr<DeviceSlot> slot_;
    SlotClock::time_point acquired_at_;
    uint64_t recent_count_;
    bool released_ = false;
};

struct SlotUnavailable {
    SlotClock::duration waited{};
    bool cancelled = false;  // the cancel flag ended the wait, not the time-out
};

// Trimmed of Unicode white space and lower-cased: paths differing only so share a slot.
std::string device_key(std::string_view path);

// The process-wide slot of the path's device, made idle on first use and never removed.
std::shared_ptr<DeviceSlot> device_slot(std::string_view path);

// Waits while the slot is held or has work in flight, looking at the cancel flag and the clock at
// least every 50 ms.
std::expected<SlotGuard, SlotUnavailable> acquire_device_slot(std::string_view path,
                                                              SlotClock::duration timeout,
                                                              const CancelFlag& stop);

// Adds a unit of work without waiting and without looking at `busy`.
PendingWork begin_device_probe(std::string_view path);

// Appends `now` and drops entries more than 60 s older (one exactly 60 s old stays); gives the
// count left.
uint64_t record_acquisition(std::deque<SlotClock::time_point>& recent, SlotClock::time_point now);

}  // namespace tandra
