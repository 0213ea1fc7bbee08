#include "chat/workers/worker_thread.h"

#include <system_error>
#include <utility>

#include "base/thread.h"

namespace tandra::chat {

WorkerHandle& WorkerHandle::operator=(WorkerHandle&& other) noexcept {
    if (this != &other) {
        drop();
        thread_ = std::move(other.thread_);
        record_ = std::move(other.record_);
    }
    return *this;
}

WorkerHandle::~WorkerHandle() { drop(); }

void WorkerHandle::drop() {
    if (!thread_.joinable()) {
        return;
    }
    if (thread_.get_id() == std::this_thread::get_id()) {
        let_go();  // the body is dropping its own handle: it is on its way out
        return;
    }
    (void)join_for(worker_drop_limit);
}

WorkerOutcome WorkerHandle::join() {
    if (!thread_.joinable()) {
        return {};
    }
    thread_.join();
    WorkerOutcome outcome = record_ ? record_->outcome : WorkerOutcome{};
    record_.reset();
    return outcome;
}

std::optional<WorkerOutcome> WorkerHandle::join_for(std::chrono::milliseconds limit) {
    if (!thread_.joinable()) {
        return WorkerOutcome{};
    }
    {
        std::unique_lock hold(record_->lock);
        if (!record_->ended.wait_for(hold, limit, [&] { return record_->done; })) {
            hold.unlock();
            let_go();  // past the bound: the body owns what it uses, the record is shared
            return std::nullopt;
        }
    }
    return join();
}

void WorkerHandle::let_go() {
    if (thread_.joinable()) {
        thread_.detach();
    }
    record_.reset();
}

std::expected<WorkerHandle, std::string> start_worker_thread(std::optional<std::string> name,
                                                             std::move_only_function<void()> body) {
    WorkerHandle handle;
    handle.record_ = std::make_shared<WorkerHandle::Record>();
    try {
        handle.thread_ = std::thread(
            [record = handle.record_, name = std::move(name), body = std::move(body)]() mutable {
                if (name) {
                    set_current_thread_name(*name);
                }
                WorkerOutcome outcome;
                try {
                    body();
                } catch (...) {
                    outcome.failure = std::current_exception();
                }
                // The body's inputs go before the outcome is told, so a joiner finds them freed.
                body = nullptr;
                std::lock_guard hold(record->lock);
                record->outcome = std::move(outcome);
                record->done = true;
                record->ended.notify_all();
            });
    } catch (const std::system_error& error) {
        return std::unexpected(std::string(error.what()));
    }
    return handle;
}

}  // namespace tandra::chat
