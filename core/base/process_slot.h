#pragma once
// A process-wide value made on first use and kept for the life of the process. The first caller
// makes it while later callers wait; once it is made every caller reads it without a lock. A maker
// that fails (throws) leaves the slot unmade, and the next caller makes it again.
//
//     ProcessSlot<Accounts> accounts_slot;
//     Accounts& accounts() { return accounts_slot.get([] { return Accounts{}; }); }
//
// Slots are never torn down: the value is kept in storage the slot never destroys, so a thread
// still running at the process's exit may read it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

namespace tandra {

enum class SlotState : uint8_t { not_started, running, done, failed };

template <typename T>
class ProcessSlot {
  public:
    constexpr ProcessSlot() = default;
    ProcessSlot(const ProcessSlot&) = delete;
    ProcessSlot& operator=(const ProcessSlot&) = delete;

    // The value, made by `make()` first when no earlier call has made it.
    template <typename Make>
    T& get(Make&& make) {
        if (state_.load(std::memory_order_acquire) == SlotState::done) {
            return *value_;
        }
        std::unique_lock guard(lock_);
        while (true) {
            const SlotState state = state_.load(std::memory_order_acquire);
            if (state == SlotState::done) return *value_;
            if (state == SlotState::running) {
                made_.wait(guard);
                continue;
            }
            break;  // not started, or failed: this caller makes it
        }
        state_.store(SlotState::running, std::memory_order_release);
        guard.unlock();
        try {
            // Made in place and never destroyed: the slot outlives every reader.
            T* made = new (storage_) T(std::forward<Make>(make)());
            guard.lock();
            value_ = made;
            state_.store(SlotState::done, std::memory_order_release);
        } catch (...) {
            guard.lock();
            state_.store(SlotState::failed, std::memory_order_release);
            made_.notify_all();
            throw;
        }
        made_.notify_all();
        return *value_;
    }

    SlotState state() const { return state_.load(std::memory_order_acquire); }

  private:
    std::atomic<SlotState> state_{SlotState::not_started};
    std::mutex lock_;
    std::condition_variable made_;
    T* value_ = nullptr;
    alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace tandra
