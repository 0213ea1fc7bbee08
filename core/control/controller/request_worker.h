#pragma once
// Each request text a client sends runs on a short-lived thread of its own,
// "tandra-control-req". At most 32 run at once across the server; the worker gives its place
// back exactly once when its handler is over, however the handler ended.

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/channel.h"

namespace tandra::control {

inline constexpr uint64_t max_requests_in_flight = 32;

// Runs one request or batch and sends every reply through the sender.
using RequestHandler =
    std::function<void(std::string_view request, const Sender<std::string>& replies)>;

struct RequestWorkerTask {
    Sender<std::string> replies;
    std::string request;
    std::shared_ptr<std::atomic<uint64_t>> in_flight;
    RequestHandler handle;
};

// The thread's body: the handler, then the count lowered by one (also when the handler threw),
// then the task let go.
void run_request_worker(RequestWorkerTask task);

// Takes a place and starts the worker, or answers "too many requests at once" when 32 run
// already (or the thread cannot start), with the place given back.
std::expected<void, std::string> start_request_worker(RequestWorkerTask task);

}  // namespace tandra::control
