#include "automation/triggers/engine_link/studio/output_events.h"

#include <string>
#include <utility>

#include "automation/engine/engine.h"
#include "automation/triggers/engine_link/trigger_feeds.h"

namespace tandra {
namespace {

class FeedsOutputEvents final : public OutputEventSink {
  public:
    explicit FeedsOutputEvents(std::weak_ptr<TriggerFeeds> feeds) : feeds_(std::move(feeds)) {}
    bool offer(const std::string& destination, OutputEvent event) override {
        // A full queue is counted by the feeds themselves, and without an engine there is
        // nothing to count it: either way the worker has nothing more to do with the event.
        if (const std::shared_ptr<TriggerFeeds> feeds = feeds_.lock()) {
            (void)feeds->send(trigger_events::OutputState{destination, event});
        }
        return true;
    }
    void count_dropped(uint64_t events) override {
        if (const std::shared_ptr<TriggerFeeds> feeds = feeds_.lock()) {
            if (const std::shared_ptr<EngineState> engine = feeds->engine()) {
                count_dropped_trigger_events(*engine, events);
            }
        }
    }

  private:
    std::weak_ptr<TriggerFeeds> feeds_;
};

}  // namespace

std::shared_ptr<OutputEventSink> trigger_output_events(std::weak_ptr<TriggerFeeds> feeds) {
    return std::make_shared<FeedsOutputEvents>(std::move(feeds));
}

void send_recording_event(TriggerFeeds& feeds, bool started) {
    (void)feeds.send(trigger_events::Recording{started});
}

}  // namespace tandra
