#pragma once
// The saver thread "tandra-saver": keeps "collection.json" current without ever holding up the
// model thread. It writes the published snapshot once edits have paused for a second, at once
// when asked, and last when the model ends; it keeps an autosave copy at most every ten minutes,
// and reports a failed write to every subscriber.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "base/channel.h"
#include "base/clock.h"
#include "model/collection/model_notices.h"
#include "model/state/model_state.h"

namespace tandra {

struct SaveSignal {};

// Answered true when the file holds the latest state.
struct SaveNowRequest {
    Sender<bool> answer;
};

struct SaverTiming {
    std::chrono::milliseconds quiet{1000};             // after the last change, before a save
    std::chrono::milliseconds idle{3'600'000};          // the wait with nothing pending
    std::chrono::milliseconds autosave_spacing{600'000};
};

struct SaverLinks {
    Receiver<SaveSignal> changed;  // one slot: a change was published
    Receiver<SaveSignal> stop;     // one slot: the model thread has ended
    Receiver<SaveNowRequest> save_now;
    std::filesystem::path folder;
    std::shared_ptr<const SnapshotCell> snapshots;
    std::shared_ptr<ModelSubscribers> subscribers;
    uint64_t last_saved_rev = 0;  // the state the model started with is taken as on disk
    SaverTiming timing;
    const Clock* clock = &system_clock();  // its monotonic time measures quiet time and spacing
};

// The saver thread's body; returns after its final save.
void saver_loop(SaverLinks links);

// Writes the state; on failure tells every subscriber the error's display text and answers false.
bool save_collection(const std::filesystem::path& folder, ModelSubscribers& subscribers,
                     const ModelState& state);

}  // namespace tandra
