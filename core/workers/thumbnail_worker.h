#pragma once
// The body of "tandra-quillet-thumbnail": while a Quillet stream is live, a small picture of the
// program is taken about 3 s after the start, about 2 s after the program scene changes (never
// sooner than 5 s after the last attempt) and otherwise every 15 s, and uploaded as the stream's
// thumbnail; behind a stream delay it is held until the viewers see that moment.

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "base/error.h"
#include "base/uuid.h"
#include "workers/background_workers.h"

namespace tandra {

struct ThumbnailWork {
    // Uploads one JPEG: nothing, or the error text.
    std::function<std::optional<std::string>(const std::string& jpeg)> upload;
    // The id of the scene on program in the main canvas; none without a collection or scene.
    std::function<std::optional<Uuid>()> program_key;
    // Renders the program as a 480 x 270 JPEG of quality 85, or says why not. A fault it throws
    // counts as the renderer's panic.
    std::function<Result<std::string>()> capture;
    // Whether the live link the thumbnails serve is still there.
    std::function<bool()> link_alive;
    uint32_t delay_secs = 0;  // the stream delay, whole seconds; 0 for none
    WorkerLog log = write_worker_line;
    // The clock and the 250 ms sleep between passes: the steady clock by default.
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> sleep;
};

inline constexpr std::chrono::milliseconds thumbnail_pass{250};

// Until the link is gone or a stop is asked for; held thumbnails are then dropped unsent.
void run_thumbnail_worker(std::stop_token stop, ThumbnailWork work);

}  // namespace tandra
