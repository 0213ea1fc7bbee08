#pragma once
// The trigger threads as the automation engine runs them: one engine worker that starts every
// trigger thread with the engine, fires rules through the engine's own firing (its loop guard,
// rate limit and concurrency), cancels and puts back through the engine's runs, and stops the
// threads when the engine stops.

#include <functional>
#include <memory>

#include "automation/engine/engine.h"
#include "automation/triggers/engine_link/detector_status_board.h"
#include "automation/triggers/engine_link/trigger_feeds.h"
#include "automation/triggers/trigger_threads.h"

namespace tandra {

// What the studio attaches for the triggers; a null member leaves its triggers without input.
// Everything named here must outlive the engine.
struct EngineTriggerServices {
    // The studio's feeds: frames, picture statistics, sampler, media host and the outputs' and
    // recording's events. A member named below takes the place of the feeds' own.
    TriggerFeeds* feeds = nullptr;
    FrameStore* frames = nullptr;
    PictureStatistics* pictures = nullptr;
    words::WordsService* words = nullptr;
    firelog::FireLog* fire_log = nullptr;
    const chat::ChatBus* chat_bus = nullptr;
    StreamAnnouncements* announcements = nullptr;  // null: the process's own
    std::function<std::shared_ptr<TriggerSampler>()> sampler;
    std::function<std::shared_ptr<MediaStatusHost>()> media_host;
    std::function<std::shared_ptr<ForegroundWatcher>()> foreground;
    // Where the detectors' live states are read while the threads run; none: nowhere.
    std::shared_ptr<DetectorStatusBoard> detector_states;
};

// The chat bus is followed from its changes after this call.
EngineWorker trigger_worker(EngineTriggerServices services);

}  // namespace tandra
