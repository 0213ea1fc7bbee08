#include "output/sink/start/writer_thread.h"

#include <system_error>
#include <utility>

#include "base/thread.h"

namespace tandra::output {

WriterThread::WriterThread(std::thread thread, std::shared_ptr<ThreadEnd> end)
    : thread_(std::move(thread)), end_(std::move(end)) {}

WriterThread& WriterThread::operator=(WriterThread&& other) noexcept {
    if (this != &other) {
        let_go();
        thread_ = std::move(other.thread_);
        end_ = std::move(other.end_);
    }
    return *this;
}

WriterThread::~WriterThread() {
    let_go();
}

bool WriterThread::ended() const {
    if (!end_) {
        return true;
    }
    std::lock_guard lock(end_->mutex);
    return end_->ended;
}

bool WriterThread::wait_end(std::chrono::milliseconds limit) {
    if (!thread_.joinable()) {
        return true;
    }
    {
        std::unique_lock lock(end_->mutex);
        if (!end_->ended_now.wait_for(lock, limit, [&] { return end_->ended; })) {
            return false;
        }
    }
    thread_.join();
    return true;
}

void WriterThread::let_go() {
    if (thread_.joinable()) {
        if (ended()) {
            thread_.join();
        } else {
            thread_.detach();
        }
    }
}

std::expected<WriterThread, LaunchFailure> launch_writer(
    std::string name, std::move_only_function<void(Sender<StartReport>)> body,
    std::chrono::milliseconds start_limit, const std::function<void()>& give_up) {
    auto [report_tx, report_rx] = make_channel<StartReport>(1);
    auto end = std::make_shared<ThreadEnd>();
    std::thread thread;
    try {
        thread = std::thread(
            [name = std::move(name), body = std::move(body), end,
             report = std::move(report_tx)]() mutable {
                set_current_thread_name(name);
                body(std::move(report));
                std::lock_guard lock(end->mutex);
                end->ended = true;
                end->ended_now.notify_all();
            });
    } catch (const std::system_error& failed) {
        return std::unexpected(LaunchFailure{LaunchFailure::Kind::NoThread, std::nullopt,
                                             failed.code().message()});
    }
    WriterThread writer(std::move(thread), end);
    auto report = report_rx.recv_timeout(start_limit);
    if (report) {
        if (*report) {
            return writer;
        }
        (void)writer.wait_end(start_limit);
        return std::unexpected(
            LaunchFailure{LaunchFailure::Kind::Refused, std::move(report->error()), {}});
    }
    if (report.error() == RecvError::Disconnected) {
        (void)writer.wait_end(start_limit);
        return std::unexpected(
            LaunchFailure{LaunchFailure::Kind::EndedEarly, std::nullopt,
                          "the output thread ended before it started"});
    }
    if (give_up) {
        give_up();
    }
    writer.let_go();
    return std::unexpected(LaunchFailure{LaunchFailure::Kind::TimedOut, std::nullopt, {}});
}

}  // namespace tandra::output
