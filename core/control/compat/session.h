#pragma once
// The compatibility protocol's session: one per connection of a program written for the other
// studio's remote-control protocol (version 5, RPC version 1). It greets (Hello), authenticates
// with the salted SHA-256 challenge, identifies and reidentifies the client with its event
// subscriptions, checks each message's envelope and answers it with one reply or a close (code
// and reason). Requests run through `execute_request`, batches serially or in parallel.
//
// A connection's session lives on its connection thread; request and batch workers take copies
// that share the connection's record (label, stop flag, request log, failure limiter).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/clock.h"
#include "control/compat/outcome.h"
#include "control/controller/control_host.h"
#include "control/controller/session/controller.h"
#include "json/value.h"

namespace tandra::control::compat {

inline constexpr std::string_view studio_version_text = "32.0.0";
inline constexpr std::string_view protocol_version_text = "5.7.4";
inline constexpr uint64_t all_event_categories = 4095;
inline constexpr size_t max_batch_requests = 256;
inline constexpr size_t parallel_chunk = 32;

// How the connection ends: the close code and reason.
struct Close {
    uint16_t code = 0;
    std::string reason;
    friend bool operator==(const Close&, const Close&) = default;
};
// One reply message, or a close.
using Answer = std::variant<json::Value, Close>;

enum class Mode : uint8_t { single, serial_realtime, serial_frame, parallel };

// The studio's native actions as compatibility requests reach them.
class NativeActions {
  public:
    virtual ~NativeActions() = default;
    // The scope the action needs (none: any caller); nothing when there is no such action.
    virtual std::optional<std::optional<std::string>> scope(std::string_view id) const = 0;
    virtual std::expected<json::Value, NativeError> run(const std::string& caller,
                                                        std::string_view id,
                                                        const json::Value& params) = 0;
    // The catalog document; none while the studio has none to give.
    virtual std::optional<json::Value> catalog() const = 0;
};

// What requests reach of the studio; each member may be missing (then what needs it is not
// ready).
struct Studio {
    std::shared_ptr<ControlHost> host;
    std::shared_ptr<ControllerCore> controller;
    std::shared_ptr<NativeActions> actions;
    // The studio's processes' share of all logical processors, 0 to 100, from the system
    // monitor's latest sample; none while it has none.
    std::function<std::optional<double>()> cpu_percent;
    // The memory the studio's processes use, in bytes, from the same sample.
    std::function<std::optional<uint64_t>()> memory_bytes;
};

// The failure-log limiter's record.
struct FailureWindow {
    std::optional<std::chrono::nanoseconds> start;
    uint32_t written = 0;
    uint64_t suppressed = 0;
};

// What every copy of a connection's session shares.
struct ConnectionRecord {
    std::string label = "obs-websocket";
    std::atomic<bool> stop{false};
    std::mutex logged_mutex;  // "request log"
    std::set<std::string, std::less<>> logged;
    std::mutex limiter_mutex;  // "failure log"
    FailureWindow limiter;
    const Clock* clock = &system_clock();
    // Where log lines go (each ends with a line break); standard error when empty.
    std::function<void(std::string_view)> log;
    void write_line(std::string_view line);
};

struct Session {
    std::shared_ptr<const Studio> studio;
    std::shared_ptr<ConnectionRecord> record;
    std::string challenge;
    std::string salt;
    std::string expected_authentication;
    uint64_t subscriptions = all_event_categories;
    bool identified = false;
    bool authentication_required = true;
    uint64_t received = 0;
    uint64_t sent = 0;
};

// base64(SHA-256(base64(SHA-256(password + salt)) + challenge)).
std::string auth_string(std::string_view password, std::string_view salt,
                        std::string_view challenge);
// Standard Base64 of 32 bytes of the system's random numbers (44 characters).
std::string random_base64_32();

// A fresh session: its own challenge, subscriptions to everything, authentication required.
Session new_session(std::shared_ptr<const Studio> studio, std::string_view password,
                    std::string salt);
json::Value hello(const Session& session);
Answer handle_message(Session& session, const json::Value& message);

std::optional<Close> check_variable_maps(const json::Value& request);
std::optional<Close> check_request_envelope(const json::Value& d, bool type_required);

// One request's response object; never fails.
json::Value execute_request(const Session& session, const json::Value& request, Mode mode);
json::Value request_response(const json::Value& request, const Outcome& outcome);
// The op 8 branch: the batch reply, or a close.
Answer run_batch(const Session& session, const json::Value& d);
// Waits for `frames` more program frames.
std::expected<void, Failure> wait_frames(const Session& session, uint64_t frames);

// Threads running requests of parallel batches, over the whole process, now and at most so far.
inline constexpr size_t max_parallel_threads = 64;
size_t parallel_threads_peak();

}  // namespace tandra::control::compat
