#pragma once
// The one way the chat clients start their threads: named (or not) before the body runs, with
// the platform's default stack, a failure escaping the body kept for whoever joins instead of
// ending the process, and a handle the starter keeps to join or drops to let the thread run on.

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace tandra::chat {

// How a worker ended: normally (no payload) or by a failure it let escape.
struct WorkerOutcome {
    std::exception_ptr failure;
    bool failed() const { return failure != nullptr; }
};

class WorkerHandle {
  public:
    WorkerHandle() = default;
    WorkerHandle(WorkerHandle&&) noexcept = default;
    WorkerHandle& operator=(WorkerHandle&& other) noexcept;
    // Dropping a handle detaches the thread: it runs on until its body returns.
    ~WorkerHandle();

    bool joinable() const { return thread_.joinable(); }
    // Waits without limit for the body to return and gives how it ended.
    WorkerOutcome join();
    // Waits at most `limit`: how it ended, or none when it still runs (the thread is then let
    // go to end by itself). For owners that stop a chat and must not hang on a stuck request.
    std::optional<WorkerOutcome> join_for(std::chrono::milliseconds limit);
    void detach();

  private:
    friend std::expected<WorkerHandle, std::string> start_worker_thread(
        std::optional<std::string> name, std::move_only_function<void()> body);
    struct Record {
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        WorkerOutcome outcome;
    };
    std::thread thread_;
    std::shared_ptr<Record> record_;
};

// The body owns everything it was given. The error is the system's text when no thread could
// be made.
std::expected<WorkerHandle, std::string> start_worker_thread(std::optional<std::string> name,
                                                             std::move_only_function<void()> body);

// Starts a thread the starter does not keep; whether it started.
bool start_detached_worker(std::optional<std::string> name, std::move_only_function<void()> body);

}  // namespace tandra::chat
