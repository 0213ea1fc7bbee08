#pragma once
// One RTMP or RTMPS opening on a thread of its own, "tandra-out-connect": the push waits for its
// result in short steps and joins it once it has answered, or abandons it when it is stopped or
// hangs past its limit.

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <thread>

#include "base/channel.h"
#include "output/stream/connection/stream_connection.h"

namespace tandra::output::stream {

using OpeningResult = std::expected<StreamConnection, int>;

// Starts the thread on the opening (its log lines feed the opening's trace); none when the
// system can't make it.
std::optional<std::thread> start_connect_thread(StreamOpening opening,
                                                Sender<OpeningResult> result);

}  // namespace tandra::output::stream
