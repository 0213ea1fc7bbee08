#include "media/slots/device_slot.h"

#include <algorithm>
#include <map>

#include "base/unicode.h"

namespace tandra {
namespace {

void end_device_work(DeviceSlot& slot) {
    {
        std::lock_guard hold(slot.lock);
        if (slot.pending > 0) {
            --slot.pending;
        }
    }
    slot.changed.notify_all();
}

}  // namespace

PendingWork& PendingWork::operator=(PendingWork&& other) noexcept {
    if (this != &other) {
        release();
        slot_ = std::move(other.slot_);
    }
    return *this;
}

void PendingWork::release() {
    if (slot_) {
        end_device_work(*slot_);
        slot_.reset();
    }
}

SlotGuard::SlotGuard(std::shared_ptr<DeviceSlot> slot, SlotClock::time_point acquired_at,
                     uint64_t recent_count)
    : slot_(std::move(slot)), acquired_at_(acquired_at), recent_count_(recent_count) {}

SlotGuard::~SlotGuard() {
    if (released_ || !slot_) {
        return;
    }
    {
        std::lock_guard hold(slot_->lock);
        slot_->busy = false;
    }
    slot_->changed.notify_all();
}

void SlotGuard::forget_acquisition() {
    std::lock_guard hold(slot_->lock);
    auto& recent = slot_->recent;
    const auto newest = std::find(recent.rbegin(), recent.rend(), acquired_at_);
    if (newest != recent.rend()) {
        recent.erase(std::next(newest).base());
    }
}

PendingWork SlotGuard::hand_to_close() && {
    {
        std::lock_guard hold(slot_->lock);
        slot_->busy = false;
        ++slot_->pending;
    }
    released_ = true;
    slot_->changed.notify_all();
    return PendingWork(slot_);
}

std::string device_key(std::string_view path) { return to_lower(trim_white_space(path)); }

std::shared_ptr<DeviceSlot> device_slot(std::string_view path) {
    static std::mutex registry_lock;  // "device slots"
    static std::map<std::string, std::shared_ptr<DeviceSlot>, std::less<>> registry;
    const std::string key = device_key(path);
    std::lock_guard hold(registry_lock);
    auto& slot = registry[key];
    if (!slot) {
        slot = std::make_shared<DeviceSlot>();
    }
    return slot;
}

uint64_t record_acquisition(std::deque<SlotClock::time_point>& recent, SlotClock::time_point now) {
    recent.push_back(now);
    while (now - recent.front() > std::chrono::seconds(60)) {
        recent.pop_front();
    }
    return recent.size();
}

std::expected<SlotGuard, SlotUnavailable> acquire_device_slot(std::string_view path,
                                                              SlotClock::duration timeout,
                                                              const CancelFlag& stop) {
    const std::shared_ptr<DeviceSlot> slot = device_slot(path);
    const SlotClock::time_point start = SlotClock::now();
    const auto unavailable = [&](bool cancelled) {
        return std::unexpected(SlotUnavailable{SlotClock::now() - start, cancelled});
    };
    std::unique_lock hold(slot->lock);
    for (;;) {
        if (!slot->busy && slot->pending == 0) {
            break;
        }
        if (cancel_flag_is_set(stop)) {
            return unavailable(true);
        }
        const SlotClock::duration elapsed = SlotClock::now() - start;
        if (elapsed >= timeout) {
            return unavailable(false);
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(timeout - elapsed);
        slot->changed.wait_for(hold, std::min(left, std::chrono::milliseconds(50)));
    }
    if (cancel_flag_is_set(stop)) {
        return unavailable(true);  // a free slot is not taken once the open was called off
    }
    slot->busy = true;
    const SlotClock::time_point now = SlotClock::now();
    const uint64_t count = record_acquisition(slot->recent, now);
    return SlotGuard(slot, now, count);
}

PendingWork begin_device_probe(std::string_view path) {
    std::shared_ptr<DeviceSlot> slot = device_slot(path);
    {
        std::lock_guard hold(slot->lock);
        ++slot->pending;
    }
    return PendingWork(std::move(slot));
}

}  // namespace tandra
