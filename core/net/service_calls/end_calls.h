#pragma once
// Telling the streaming service that a live stream has ended. The call runs on a short-lived
// thread of its own, so stopping never waits for the network; it is counted among the pending end
// calls, which keep its thread, so that quitting can wait for it and join it. In the test mode
// the end call goes to a test address instead and reports its outcome on standard error.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "net/service_calls/pending_end_calls.h"
#include "net/service_calls/service_client.h"

namespace tandra::orbisk {

struct RealEndCall {
    std::shared_ptr<ServiceClient> client;
    bool is_quillet = false;  // the destination published with Quillet; else WHIP
};

struct TestEndCall {
    std::string address;
    bool is_quillet = false;
};

using EndCall = std::variant<RealEndCall, TestEndCall>;

using EndCallLog = std::function<void(std::string_view line)>;

// The end call to the service. Its outcome is dropped: the stream has ended here whatever the
// service answers, and nothing is logged, shown or retried.
void end_call_real(RealEndCall job);

// {"protocol": "quillet" or "whip"} posted to the test address; one line says how it went, to
// `log`, or to standard error when none is given.
void end_call_test(TestEndCall job, const EndCallLog& log);

// The test end address: only with the test hooks on, a test Quillet ingest set and
// TANDRA_TEST_ORBISK_END_URL naming it.
std::optional<std::string> test_end_url();

// Counts the call among `pending` and runs it on a thread "tandra-orbisk-end" that `pending` owns
// and that lowers the count when it returns. A thread the system refuses runs nothing and leaves
// the count as it was. False when no thread could be started.
bool start_end_call(EndCall job, PendingEndCalls& pending, EndCallLog log);

}  // namespace tandra::orbisk
