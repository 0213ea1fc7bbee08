#pragma once
// A destination's writing thread as the sink start and end hold it: named when made, started with
// the sender of its one start report, and ended within bounds. The start waits a bounded time for
// the report; the end waits a bounded time for the thread and lets it go when it does not end, so
// neither ever holds the encode thread for long.

#include <chrono>
#include <condition_variable>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/channel.h"
#include "output/errors/output_error.h"

namespace tandra::output {

// What the writing thread says once: open, or why it could not open.
using StartReport = std::expected<void, OutputError>;

struct ThreadEnd {
    std::mutex mutex;
    std::condition_variable ended_now;
    bool ended = false;
};

class WriterThread {
  public:
    WriterThread() = default;
    WriterThread(std::thread thread, std::shared_ptr<ThreadEnd> end);
    WriterThread(WriterThread&&) noexcept = default;
    WriterThread& operator=(WriterThread&&) noexcept;
    // A thread still held is let go.
    ~WriterThread();

    bool running() const { return thread_.joinable(); }
    bool ended() const;
    // Waits at most `limit` for the thread to end; true (and joined) when it did.
    bool wait_end(std::chrono::milliseconds limit);
    // Gives the thread up without waiting; it ends on its own.
    void let_go();

  private:
    std::thread thread_;
    std::shared_ptr<ThreadEnd> end_;
};

struct LaunchFailure {
    enum class Kind {
        NoThread,    // the system could not make the thread: `text` is its word
        Refused,     // the thread reported `error`
        EndedEarly,  // it ended without a report
        TimedOut,    // no report within the start limit: the thread was asked to give up and let go
    };
    Kind kind = Kind::NoThread;
    std::optional<OutputError> error;
    std::string text;
};

// Starts `body` on a thread named `name` and waits at most `start_limit` for its report. On a time
// out `give_up` is called (the thread should then end soon) and the thread is let go; a thread
// that refused is waited for at most `start_limit` too.
std::expected<WriterThread, LaunchFailure> launch_writer(
    std::string name, std::move_only_function<void(Sender<StartReport>)> body,
    std::chrono::milliseconds start_limit, const std::function<void()>& give_up);

}  // namespace tandra::output
