#pragma once
// Between attempts: the error and the planned wait go into the status ("reconnecting" with the
// delay and the attempt number), then the thread waits out the delay, looking at the stop flag
// at least every 50 ms and counting every frame that arrives meanwhile as dropped.

#include <atomic>
#include <chrono>
#include <string>

#include "base/clock.h"
#include "whip/publisher/backoff.h"
#include "whip/session/session_loop.h"
#include "whip/session/status_cell.h"

namespace tandra::whip {

inline constexpr std::chrono::milliseconds reconnect_poll{50};

enum class WaitEnd : uint8_t { retry, stop };

struct ReconnectWaitJob {
    WhipBackoff* backoff = nullptr;
    WhipStatusCell* status = nullptr;
    MediaReceiver* queue = nullptr;
    const std::atomic<bool>* stop = nullptr;
    const Clock* clock = nullptr;  // none: the system's
};

// `first_failure`: the publication's first attempt failed before it had a session; such a
// failure is not counted as a failed retry.
WaitEnd whip_reconnect_wait(const ReconnectWaitJob& job, const std::string& error,
                            bool first_failure);

}  // namespace tandra::whip
