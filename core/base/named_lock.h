#pragma once
// A value behind a lock that carries a name and a broken mark. A thread that fails (throws) while
// holding the lock marks it broken; a strict take of a broken lock then fails the taker with a
// message that starts with the lock's name, so the supervisor's report says which state is in
// doubt. A lenient take uses the content as the failed holder left it. A lock the program clock
// holds for its whole tick is marked so: the window thread waiting for one is told (see
// window_thread.h).

#include <chrono>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/window_thread.h"

namespace tandra {

// Marks a lock the program clock holds for its whole tick.
struct HeldForTicks {};
inline constexpr HeldForTicks held_for_ticks{};

// The failure of a strict take of a broken lock.
class BrokenLock : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

template <typename T>
class NamedLock {
  public:
    class Guard {
      public:
        Guard(NamedLock& owner) : owner_(&owner), lock_(owner.mutex_, std::defer_lock) {
            if (owner.held_for_ticks_ && on_window_thread() && !lock_.try_lock()) {
                note_window_thread_wait(owner.name_);
            }
            if (!lock_.owns_lock()) {
                lock_.lock();
            }
        }
        Guard(NamedLock& owner, std::try_to_lock_t)
            : owner_(&owner), lock_(owner.mutex_, std::try_to_lock) {
            if (!lock_.owns_lock()) {
                owner_ = nullptr;  // not held: never marks the lock broken
            }
        }
        Guard(NamedLock& owner, std::chrono::milliseconds bound)
            : owner_(&owner), lock_(owner.mutex_, bound) {
            if (!lock_.owns_lock()) {
                owner_ = nullptr;
            }
        }
        bool held() const { return lock_.owns_lock(); }
        Guard(Guard&& other) noexcept
            : owner_(std::exchange(other.owner_, nullptr)),
              lock_(std::move(other.lock_)),
              unwinding_(other.unwinding_) {}
        Guard& operator=(Guard&&) = delete;
        ~Guard() {
            if (owner_ && std::uncaught_exceptions() > unwinding_) {
                owner_->broken_ = true;
            }
        }
        T& operator*() const { return owner_->value_; }
        T* operator->() const { return &owner_->value_; }

      private:
        NamedLock* owner_;
        std::unique_lock<std::timed_mutex> lock_;
        int unwinding_ = std::uncaught_exceptions();
    };

    explicit NamedLock(std::string_view name, T value = T{})
        : name_(name), value_(std::move(value)) {}
    NamedLock(std::string_view name, HeldForTicks, T value = T{})
        : name_(name), held_for_ticks_(true), value_(std::move(value)) {}

    // Throws BrokenLock when a failed holder left the lock broken.
    Guard strict() {
        Guard guard(*this);
        if (broken_) {
            throw BrokenLock(name_ + ": a thread failed while holding this lock");
        }
        return guard;
    }
    Guard lenient() { return Guard(*this); }
    // A lenient take that never waits: nothing while another thread holds the lock.
    std::optional<Guard> try_lenient() {
        Guard guard(*this, std::try_to_lock);
        if (!guard.held()) {
            return std::nullopt;
        }
        return guard;
    }

    // A strict take that waits no longer than `bound`: nothing when the lock stayed taken.
    std::optional<Guard> try_strict_for(std::chrono::milliseconds bound) {
        Guard guard(*this, bound);
        if (!guard.held()) {
            return std::nullopt;
        }
        if (broken_) {
            throw BrokenLock(name_ + ": a thread failed while holding this lock");
        }
        return guard;
    }

    // After the supervisor has restarted the clock the state is trusted again.
    void clear_broken() {
        std::lock_guard lock(mutex_);
        broken_ = false;
    }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    bool held_for_ticks_ = false;
    std::timed_mutex mutex_;
    bool broken_ = false;  // only read and written under mutex_
    T value_;
};

}  // namespace tandra
