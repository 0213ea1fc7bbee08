#include "automation/engine/engine_threads.h"

#include <cstdio>
#include <exception>
#include <system_error>

#include "base/fatal.h"
#include "base/named_lock.h"
#include "base/thread.h"

namespace tandra {

EngineThreads::~EngineThreads() {
    // Reached after join_all (the list is empty), or on the engine thread whose body dropped the
    // engine's last share: every thread left has its body behind it, this one among them, and
    // touches only its slot and the board, which it shares.
    for (Entry& entry : entries_) {
        if (entry.thread.joinable()) {
            entry.thread.detach();
        }
    }
}

bool EngineThreads::spawn(const std::string& name, std::function<void()> body) {
    std::unique_lock lock(board_->mutex);
    if (closed_) {
        return false;
    }
    reap_finished(lock);
    auto slot = std::make_shared<Slot>(Slot{name, false});
    try {
        std::thread thread([board = board_, slot, os_name = os_thread_name(name),
                            body = std::move(body)]() mutable {
            set_current_thread_name(os_name);
            try {
                body();
            } catch (const BrokenLock& broken) {
                fatal(broken.what());
            } catch (const std::exception& failure) {
                std::fprintf(stderr, "%s: ended by a failure: %s\n", slot->name.c_str(),
                             failure.what());
            } catch (...) {
                std::fprintf(stderr, "%s: ended by a failure\n", slot->name.c_str());
            }
            body = nullptr;  // what the body held (its share of the engine) goes first
            std::lock_guard done(board->mutex);
            slot->finished = true;
            board->changed.notify_all();
        });
        entries_.push_back(Entry{std::move(slot), std::move(thread)});
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void EngineThreads::reap_finished(std::unique_lock<std::mutex>& lock) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->slot->finished) {
            std::thread finished = std::move(it->thread);
            it = entries_.erase(it);
            lock.unlock();
            if (finished.joinable()) {
                finished.join();  // its body has returned: the join only collects it
            }
            lock.lock();
            it = entries_.begin();  // the list may have changed meanwhile
        } else {
            ++it;
        }
    }
}

void EngineThreads::join_all(std::chrono::milliseconds bound) {
    std::unique_lock lock(board_->mutex);
    closed_ = true;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    board_->changed.wait_until(lock, deadline, [this] {
        for (const Entry& entry : entries_) {
            if (!entry.slot->finished) {
                return false;
            }
        }
        return true;
    });
    reap_finished(lock);
    for (Entry& entry : entries_) {
        std::fprintf(stderr, "tandra-automation: %s did not end within %lld ms; let go\n",
                     entry.slot->name.c_str(), static_cast<long long>(bound.count()));
        entry.thread.detach();
    }
    entries_.clear();
}

size_t EngineThreads::running() {
    std::lock_guard lock(board_->mutex);
    size_t count = 0;
    for (const Entry& entry : entries_) {
        count += entry.slot->finished ? 0 : 1;
    }
    return count;
}

}  // namespace tandra
