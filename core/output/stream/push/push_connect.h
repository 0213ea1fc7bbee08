#pragma once
// One RTMP or RTMPS opening on a thread of its own, "tandra-out-connect", that is never joined:
// the push waits for its result in short steps and abandons it when it hangs past its limit.

#include <chrono>
#include <expected>
#include <memory>

#include "base/channel.h"
#include "output/stream/connection/stream_connection.h"

namespace tandra::output::stream {

using OpeningResult = std::expected<StreamConnection, int>;

// Starts the thread on the opening (its log lines feed the opening's trace); false when the
// system can't make it.
bool start_connect_thread(StreamOpening opening, Sender<OpeningResult> result);

}  // namespace tandra::output::stream
