#pragma once
// "tandra-stream-info": every 120 s, while the process-wide live flag that going live sets is on,
// the stream-info automation's follow-up step runs. It runs among the core's background workers,
// so closing the core stops and joins it; one runs at a time.

#include <atomic>
#include <chrono>
#include <functional>
#include <stop_token>

#include "base/error.h"
#include "workers/background_workers.h"

namespace tandra {

// On while the studio is live; going live sets it.
std::atomic<bool>& stream_live_flag();

inline constexpr std::chrono::seconds live_flag_period{120};

// Until a stop is asked for: sleep `period`, then run `follow_up` when `live` is on.
void run_live_flag_poller(std::stop_token stop, const std::atomic<bool>& live,
                          const std::function<void()>& follow_up,
                          std::chrono::milliseconds period = live_flag_period);

// Starts the poller among `workers` unless one runs already; a refused thread is said there and
// answered.
Result<void> start_stream_info_worker(BackgroundWorkers& workers, std::function<void()> follow_up,
                                      std::chrono::milliseconds period = live_flag_period);

}  // namespace tandra
