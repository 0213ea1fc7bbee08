#pragma once
// The JSON-RPC 2.0 layer of a control session: one received text checked as a request or a batch,
// each request handed to the session's methods, the answers made into the texts the session
// sends. Texts go onto the session's reply queue, never straight to the connection; each received
// text is answered on a short-lived thread of its own, at most 32 of them per session at a time.

#include <atomic>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace tandra::control {

inline constexpr uint64_t max_requests_in_flight = 32;

struct RpcError {
    std::string message;
    std::optional<json::Value> data;
    int32_t code = 0;
};

namespace rpc_code {
inline constexpr int32_t parse_error = -32700;
inline constexpr int32_t invalid_request = -32600;
inline constexpr int32_t method_not_found = -32601;
inline constexpr int32_t invalid_params = -32602;
inline constexpr int32_t unauthorized = -32001;
}  // namespace rpc_code

using MethodOutcome = std::expected<json::Value, RpcError>;
// Runs one method; `extra_texts` takes texts to send after the whole answer.
using MethodRunner = std::function<MethodOutcome(std::string_view method, const json::Value& params,
                                                 std::vector<std::string>& extra_texts)>;

json::Value jsonrpc_result(const json::Value& id, json::Value value);
json::Value jsonrpc_error(const json::Value& id, const RpcError& error);
std::string jsonrpc_notification_text(std::string_view method, json::Value params);

// The answer of one request value; nothing for a notification.
std::optional<json::Value> handle_request(const json::Value& request, const MethodRunner& run,
                                          std::vector<std::string>& extra_texts);
// The texts that answer one received text, in sending order.
std::vector<std::string> handle_request_text(std::string_view text, const MethodRunner& run);

// Finished texts for the session thread; any thread may add.
class ReplyQueue {
  public:
    void send(std::string text);
    std::vector<std::string> take_all();

  private:
    std::mutex mutex_;
    std::deque<std::string> texts_;
};

// A session's requests: the count in flight, the queue their answers go to, its methods.
struct SessionRequests {
    std::atomic<uint64_t> in_flight{0};
    std::shared_ptr<ReplyQueue> replies = std::make_shared<ReplyQueue>();
    MethodRunner run;
};

// Answers `text` on a thread of its own ("tandra-control-req"); the 33rd text while 32 are in
// flight is refused at once with "too many requests at once".
void dispatch_request(const std::shared_ptr<SessionRequests>& session, std::string text);

}  // namespace tandra::control
