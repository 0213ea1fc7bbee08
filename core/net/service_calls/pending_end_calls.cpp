#include "net/service_calls/pending_end_calls.h"

#include <limits>

namespace tandra {

void PendingEndCalls::raise() {
    std::lock_guard guard(lock_);
    if (count_ < std::numeric_limits<uint64_t>::max()) {
        ++count_;
    }
}

void PendingEndCalls::complete() {
    // Woken under the lock: a waiter that sees none left may let the count go at once, and the
    // ending thread must not touch it after the lock is released.
    std::lock_guard guard(lock_);
    if (count_ > 0) {
        --count_;
    }
    changed_.notify_all();
}

uint64_t PendingEndCalls::count() const {
    std::lock_guard guard(lock_);
    return count_;
}

bool PendingEndCalls::wait_until_none(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock guard(lock_);
    return changed_.wait_until(guard, deadline, [this] { return count_ == 0; });
}

PendingEndCalls& pending_end_calls() {
    static PendingEndCalls calls;
    return calls;
}

}  // namespace tandra
