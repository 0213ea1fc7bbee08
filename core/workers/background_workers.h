#pragma once
// The background workers of one open core: small threads that each do one job away from the
// thread that starts them (a destination's automation events, the stream's thumbnails, ...).
// Each runs under its name; a start the system refuses is said on standard error and answered;
// closing the core asks every worker still running to stop and joins it, so none outlives it.

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/thread.h"

namespace tandra {

using WorkerBody = std::move_only_function<void(std::stop_token)>;
// Runs the body on a new thread of that name, or answers why the system refused it.
using WorkerThreadStart =
    std::function<std::expected<NamedThread, std::string>(std::string, WorkerBody)>;
std::expected<NamedThread, std::string> start_worker_thread(std::string name, WorkerBody body);

using WorkerLog = std::function<void(const std::string&)>;
// Writes the line and a line feed to standard error.
void write_worker_line(const std::string& line);

class BackgroundWorkers {
  public:
    explicit BackgroundWorkers(WorkerThreadStart start = start_worker_thread,
                               WorkerLog log = write_worker_line);
    ~BackgroundWorkers();  // stops and joins what still runs
    BackgroundWorkers(const BackgroundWorkers&) = delete;
    BackgroundWorkers& operator=(const BackgroundWorkers&) = delete;

    // Starts `body` on the thread `name`. When the system refuses the thread, or the workers are
    // closed, the body is destroyed unrun, the line "tandra: couldn't start the thread " + name +
    // ": " + why is written, and that text (without "tandra: ") is the answer.
    Result<void> start(std::string name, WorkerBody body);

    // Asks every running worker to stop and joins it; later starts are refused ("the core is
    // closing"). Waits for the workers' own ends: a worker ends at its next look at its stop token.
    void stop_and_join();

    // The workers started and not yet joined whose bodies have not returned.
    size_t running();

  private:
    struct Worker {
        NamedThread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    // Joins the workers whose bodies have returned. Called under `lock_`.
    void reap();

    WorkerThreadStart start_;
    WorkerLog log_;
    std::mutex lock_;  // "workers"
    std::vector<Worker> workers_;
    bool closed_ = false;
};

}  // namespace tandra
