#pragma once
// Every trigger thread of one engine, started in the engine's order (trigger events, detect,
// front, stopped, dynamic, media triggers, then the chat feed) and stopped and joined in the
// reverse order when the engine lets go of them. While they run, the stream-info store announces
// its title and category to their announcements. Each thread ends within its own short bound: the trigger-events thread
// waits at most 50 ms, the paced threads and the dynamic worker are woken by the stop.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "automation/triggers/chat_forwarding.h"
#include "automation/triggers/detect_loop.h"
#include "automation/triggers/dynamic_worker.h"
#include "automation/triggers/front_apps.h"
#include "automation/triggers/media_triggers.h"
#include "automation/triggers/stopped_sources.h"
#include "automation/triggers/trigger_events_thread.h"

namespace tandra {

class FrameStore;
class PictureStatistics;
class SampledState;
class StreamAnnouncements;

struct TriggerThreadInputs {
    std::function<std::shared_ptr<const ModelState>()> snapshot;
    RuleFiring* firing = nullptr;
    SampledState* sampled = nullptr;
    FrameStore* frames = nullptr;
    PictureStatistics* pictures = nullptr;
    words::WordsService* words = nullptr;
    firelog::FireLog* fire_log = nullptr;
    StreamAnnouncements* announcements = nullptr;
    // The engine's attached services, each copied out of its slot when a pass needs it.
    std::function<std::shared_ptr<TriggerSampler>()> sampler;
    std::function<std::shared_ptr<MediaStatusHost>()> media_host;
    std::function<std::shared_ptr<ForegroundWatcher>()> foreground;
    std::function<TransactionResult(Transaction)> apply;
    // The chat bus whose changes after `chat_after` feed the chat triggers; none: no chat.
    const chat::ChatBus* chat_bus = nullptr;
    uint64_t chat_after = 0;
    const Clock* clock = nullptr;
    std::chrono::nanoseconds started{};  // the engine clock's zero on `clock`
    unsigned processors = 1;
    uint32_t own_pid = 0;
};

class TriggerThreads {
  public:
    explicit TriggerThreads(TriggerThreadInputs inputs);
    ~TriggerThreads();
    TriggerThreads(const TriggerThreads&) = delete;
    TriggerThreads& operator=(const TriggerThreads&) = delete;

    // The trigger-event queue, for the outputs' state changes and recording starts and stops.
    const Sender<TriggerEvent>& trigger_events() const { return events_sender_; }
    // The dynamic worker's channel, for the automation thread's SwitchNow and Wake.
    const Sender<DynamicEvent>& dynamic_events() const { return dynamic_->sender(); }
    std::vector<detect::DetectorOutcome> detector_statuses() const {
        return detect_ ? detect_->statuses() : std::vector<detect::DetectorOutcome>{};
    }

  private:
    Sender<TriggerEvent> events_sender_;
    std::optional<TriggerEventsThread> events_;
    std::optional<DetectThread> detect_;
    NamedThread front_;
    NamedThread stopped_;
    std::optional<DynamicWorkerThread> dynamic_;
    NamedThread media_;
    NamedThread chat_;
};

}  // namespace tandra
