#include "control/controller/request_worker.h"

#include <utility>

#include "base/listed_threads.h"

namespace tandra::control {

void run_request_worker(RequestWorkerTask task) {
    try {
        task.handle(task.request, task.replies);
    } catch (...) {
        // Ends this worker only; the client has whatever the handler had sent.
    }
    task.in_flight->fetch_sub(1);
    task.in_flight.reset();
    task.request.clear();
    task.replies = Sender<std::string>();
}

std::expected<void, std::string> start_request_worker(RequestWorkerTask task) {
    std::shared_ptr<std::atomic<uint64_t>> in_flight = task.in_flight;
    if (in_flight->fetch_add(1) >= max_requests_in_flight) {
        in_flight->fetch_sub(1);
        return std::unexpected(std::string("too many requests at once"));
    }
    auto started = start_listed_thread("tandra-control-req", [task = std::move(task)]() mutable {
        run_request_worker(std::move(task));
    });
    if (!started) {
        in_flight->fetch_sub(1);
        return std::unexpected(std::string("too many requests at once"));
    }
    return {};
}

}  // namespace tandra::control
