#pragma once
// The two workers a Quillet stream starts once it is live: "tandra-quillet-details", which keeps
// the link's track details in step with the collection, and "tandra-quillet-thumbnail", which
// takes the program's picture now and then and uploads it as the stream's thumbnail (held back
// by the stream delay). Both hold the link's details board only weakly and end once the running
// link has dropped it; a worker whose thread cannot start is skipped, and going live goes on.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "quillet/golive/details_worker.h"
#include "quillet/lib/meta_board.h"
#include "quillet/thumbnail/thumbnail_upload.h"
#include "workers/background_workers.h"

namespace tandra::quillet {

// Starts a body on a named background thread of the core; false when it did not start.
using QuilletWorkerStart = std::function<bool(std::string name, WorkerBody body)>;

struct QuilletWorkers {
    QuilletWorkerStart start;
    std::weak_ptr<MetaBoard> board;  // the running link's; gone: both workers end
    // What both read of the program.
    SnapshotSource snapshot;
    std::function<std::optional<Uuid>()> program_key;
    std::function<Result<std::string>()> capture;  // the program as a 480 x 270 JPEG
    // The stream's thumbnail upload; empty: no thumbnail worker is started.
    ThumbnailUploader upload;
    bool cutter_plus = false;
    std::vector<std::string> names;  // the audio track names
    uint32_t delay_secs = 0;
    // The thumbnail worker's clock and sleep; empty: the steady clock and a stoppable sleep.
    std::function<std::chrono::steady_clock::time_point()> now{};
    std::function<void(std::chrono::milliseconds)> sleep{};
    // The details worker's sleep; empty: a stoppable sleep.
    std::function<void(std::chrono::milliseconds)> details_sleep{};
};

// Starts the details worker, then the thumbnail worker (when there is an upload); how many
// started.
int start_quillet_workers(QuilletWorkers workers);

}  // namespace tandra::quillet
