#include "net/service_calls/pending_end_calls.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <utility>

#include "base/thread.h"

namespace tandra {

namespace {

void lower(uint64_t& count) {
    if (count > 0) {
        --count;
    }
}

}  // namespace

PendingEndCalls::PendingEndCalls(std::chrono::milliseconds close_bound)
    : close_bound_(close_bound) {}

PendingEndCalls::~PendingEndCalls() {
    {
        std::unique_lock guard(count_->lock);
        count_->changed.wait_for(guard, close_bound_, [&] {
            return std::ranges::all_of(calls_, [](const Call& call) { return *call.over; });
        });
    }
    join_over();
    for (Call& call : calls_) {
        call.thread.detach();  // past the bound: it holds only its share of the count
    }
}

bool PendingEndCalls::start(const std::string& name, std::move_only_function<void()> body) {
    join_over();
    std::lock_guard guard(count_->lock);
    auto over = std::make_shared<bool>(false);
    try {
        std::thread thread(
            [count = count_, over, name = os_thread_name(name), body = std::move(body)]() mutable {
                set_current_thread_name(name);
                // The outcome is dropped either way; what must not be lost is the count coming
                // down, or quitting would wait for a call that is over.
                try {
                    body();
                } catch (...) {
                }
                body = nullptr;  // what the call held goes before the count says it is over
                std::lock_guard done(count->lock);
                lower(count->count);
                *over = true;
                count->changed.notify_all();
            });
        calls_.push_back({std::move(thread), std::move(over)});
    } catch (const std::system_error&) {
        return false;
    }
    if (count_->count < std::numeric_limits<uint64_t>::max()) {
        ++count_->count;
    }
    return true;
}

void PendingEndCalls::join_over() {
    std::list<Call> over;
    {
        std::lock_guard guard(count_->lock);
        for (auto it = calls_.begin(); it != calls_.end();) {
            auto next = std::next(it);
            if (*it->over) {
                over.splice(over.end(), calls_, it);
            }
            it = next;
        }
    }
    for (Call& call : over) {
        call.thread.join();  // its body has returned: the join only collects it
    }
}

void PendingEndCalls::raise() {
    std::lock_guard guard(count_->lock);
    if (count_->count < std::numeric_limits<uint64_t>::max()) {
        ++count_->count;
    }
}

void PendingEndCalls::complete() {
    std::lock_guard guard(count_->lock);
    lower(count_->count);
    count_->changed.notify_all();
}

uint64_t PendingEndCalls::count() const {
    std::lock_guard guard(count_->lock);
    return count_->count;
}

bool PendingEndCalls::wait_until_none(std::chrono::steady_clock::time_point deadline) {
    bool none = false;
    {
        std::unique_lock guard(count_->lock);
        none = count_->changed.wait_until(guard, deadline, [&] { return count_->count == 0; });
    }
    join_over();
    return none;
}

PendingEndCalls& pending_end_calls() {
    // Dropped at the process's exit, after the quit waited for the calls: a stuck one holds the
    // exit back only briefly.
    static PendingEndCalls calls(std::chrono::seconds(2));
    return calls;
}

}  // namespace tandra
