#pragma once
// Telling the streaming service that a stream to it has ended: on a thread of its own
// ("tandra-orbisk-end") so that a stop never waits for the network, counted among the pending
// end notices while it runs (`pending_end_notices`, `wait_end_notices`). The real call is made by
// the service's side (`set_service_end_call`); in the test mode (the test hooks on, a test Quillet
// ingest and a test end address in the environment) the call goes to the test address instead
// and its outcome is one line on standard error.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tandra::live {

inline constexpr std::string_view end_call_answered_line =
    "[tandra-live] test: the end call was answered\n";
inline constexpr std::string_view end_call_failed_prefix = "[tandra-live] test: the end call failed: ";

// The first two words (split at Unicode white space) of TANDRA_TEST_QUILLET_INGEST while
// TANDRA_TEST_HOOKS is exactly "1"; none with fewer than two words.
struct TestIngestWords {
    std::string first;
    std::string second;
};
std::optional<TestIngestWords> test_quillet_ingest();

// TANDRA_TEST_ORBISK_END_URL when there is a test ingest and the address is valid UTF-8.
std::optional<std::string> test_end_url();

// {"protocol": "quillet" or "whip"} as pretty JSON with two spaces, without a final line feed.
std::string end_call_test_body(bool is_quillet);

// Posts the body to the test address and writes the answered or failed line to standard error.
void end_call_test(const std::string& address, bool is_quillet);

// The service's own end call for one stopped stream, from the service's side: the job to run, or
// none when the process-wide service client was never made in this run (nothing is sent).
using ServiceEndCall = std::function<std::optional<std::function<void()>>(bool is_quillet)>;
void set_service_end_call(ServiceEndCall call);

// A stream to the service stopped (`protocol`: its protocol word, "quillet" exactly for the
// Quillet protocol): starts its end call on "tandra-orbisk-end", the test one in the test mode.
// Whether a call was started; none is when there is nothing to call, or the thread could not be
// started (the count is lowered again and its waiters woken).
bool start_end_call(std::string_view protocol);

// The same for a live output that streamed to the service; returns at once.
void end_service_stream(std::string_view protocol);

// Tells the streaming service once to stop its Quillet stream, the answer discarded: the end call
// of a Quillet stream, started as `end_service_stream` starts it; returns at once.
void spawn_service_quillet_stop();

}  // namespace tandra::live
