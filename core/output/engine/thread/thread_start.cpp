#include "output/engine/thread/thread_start.h"

#include <exception>
#include <system_error>
#include <utility>

#include "base/fatal.h"
#include "base/thread.h"

namespace tandra::output {

std::expected<std::thread, std::string> start_named_thread(const std::string& name,
                                                           std::move_only_function<void()> body) {
    try {
        return std::thread([name, body = std::move(body)]() mutable {
            set_current_thread_name(name);
            try {
                body();
            } catch (const std::exception& failure) {
                fatal(name + ": " + failure.what());
            }
        });
    } catch (const std::system_error& failure) {
        return std::unexpected(failure.code().message());
    }
}

ThreadHandle::ThreadHandle(std::thread thread, Receiver<std::monostate> ended)
    : thread_(std::move(thread)), ended_(std::move(ended)) {}

ThreadHandle& ThreadHandle::operator=(ThreadHandle&& other) noexcept {
    if (this != &other) {
        leave();
        thread_ = std::move(other.thread_);
        ended_ = std::move(other.ended_);
    }
    return *this;
}

ThreadHandle::~ThreadHandle() { leave(); }

bool ThreadHandle::wait_ended(std::chrono::milliseconds wait) {
    auto got = ended_.recv_timeout(wait);
    return !got && got.error() == RecvError::Disconnected;
}

void ThreadHandle::join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ThreadHandle::leave() {
    if (thread_.joinable()) {
        thread_.detach();  // past a stop's bounded wait: the body holds only what it was given
    }
}

std::expected<ThreadHandle, std::string> start_watched_thread(const ThreadStarter& starter,
                                                              const std::string& name,
                                                              std::move_only_function<void()> body) {
    auto [ended_tx, ended_rx] = make_channel<std::monostate>(1);
    auto started = starter(name, [ended = std::move(ended_tx), body = std::move(body)]() mutable {
        body();
        // The body's captures go first, then the sender that tells the handle.
        body = nullptr;
        ended = Sender<std::monostate>();
    });
    if (!started) {
        return std::unexpected(std::move(started).error());
    }
    return ThreadHandle(std::move(*started), std::move(ended_rx));
}

}  // namespace tandra::output
