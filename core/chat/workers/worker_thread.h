#pragma once
// The one way the chat clients start their threads: named (or not) before the body runs, with
// the platform's default stack, a failure escaping the body kept for whoever joins instead of
// ending the process, and a handle the starter keeps to join: its owner stops the body and joins
// with a bound; a handle dropped with its thread still going waits for it a while too.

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

// How long a handle dropped (or assigned over) with its thread still going waits for it.
inline constexpr auto worker_drop_limit = std::chrono::seconds(10);

class WorkerHandle {
  public:
    WorkerHandle() = default;
    WorkerHandle(WorkerHandle&&) noexcept = default;
    // Waits for the thread this handle had as the destructor does.
    WorkerHandle& operator=(WorkerHandle&& other) noexcept;
    // Waits at most `worker_drop_limit` for the thread (nothing when it is the thread dropping
    // its own handle), then lets it go: the body owns what it uses.
    ~WorkerHandle();

    bool joinable() const { return thread_.joinable(); }
    // Waits without limit for the body to return and gives how it ended.
    WorkerOutcome join();
    // Waits at most `limit`: how it ended, or none when it still runs (the thread is then let
    // go to end by itself). For owners that stop a chat and must not hang on a stuck request.
    std::optional<WorkerOutcome> join_for(std::chrono::milliseconds limit);

  private:
    void let_go();
    void drop();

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

}  // namespace tandra::chat
