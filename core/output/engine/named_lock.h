#pragma once
// A value behind a lock that carries a name. A holder that throws while it holds the lock marks
// it broken; every later take then throws BrokenLock with a message that starts with the lock's
// name ("outputs: a thread failed while holding this lock"), so the report of the thread that
// ends says which state is in doubt. Nothing here takes two locks at once on its own.

#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace tandra::output {

class BrokenLock : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

template <typename T>
class NamedLock {
  public:
    class Guard {
      public:
        explicit Guard(NamedLock& owner) : owner_(&owner), lock_(owner.mutex_) {}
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
        std::unique_lock<std::mutex> lock_;
        int unwinding_ = std::uncaught_exceptions();
    };

    explicit NamedLock(std::string_view name, T value = T{})
        : name_(name), value_(std::move(value)) {}
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Throws BrokenLock when a holder failed while holding the lock.
    Guard lock() {
        Guard guard(*this);
        if (broken_) {
            throw BrokenLock(name_ + ": a thread failed while holding this lock");
        }
        return guard;
    }

    const std::string& name() const { return name_; }

  private:
    std::string name_;
    std::mutex mutex_;
    bool broken_ = false;  // read and written under mutex_
    T value_;
};

}  // namespace tandra::output
